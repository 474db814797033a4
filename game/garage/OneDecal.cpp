#include "game/garage/OneDecal.h"

#include "game/garage/PaintMenu.h"

#include "engine/scene/Scene.h"

void OneDecal::OnClickDecal() {
    engine::Object* o = scene().findIncludingInactive(PaintMenu::kObjectName);
    if (PaintMenu* m = o ? o->getComponent<PaintMenu>() : nullptr) m->SetCurrentDecal(ID);
}
