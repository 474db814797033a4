// The player car's traffic trigger: a traffic car inside it may lose the run (the mission manager
// decides by the switch "301" and the phase). Its volume switches itself off when it fired and on
// again when the component is enabled; the dialog switcher re-arms it too.
#pragma once

#include "engine/scene/Component.h"

class setTrigger : public engine::Component {
public:
    void onEnable() override;
    void onTriggerEnter(engine::Object& other) override;
};
