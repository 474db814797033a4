/*
 * Passes a press on to the paint tools found by name, sending only the index.
 */
#include "game/garage/OneDecal.h"

#include "game/garage/PaintTools.h"

#include "engine/scene/Scene.h"

void OneDecal::OnClickDecal() {
    engine::Object* o = scene().findIncludingInactive(PaintTools::kObjectName);
    if (PaintTools* m = o ? o->getComponent<PaintTools>() : nullptr) m->SetCurrentDecal(ID);
}
