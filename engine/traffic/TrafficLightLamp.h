// The lamps of one signal head: shows the lit red, amber or green lamp of its junction's phase
// as the traffic manager runs it. The lamps are objects of the scene (lit faces over dark ones);
// this only switches them. A component on the signal head.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/traffic/TrafficManager.h"

namespace engine::traffic {

class TrafficLightLamp : public Component {
public:
    Handle<TrafficManager> manager;
    int junction = -1;
    int group = 0;
    Handle<Object> red, amber, green;

    Signal shown() const { return m_shown; }
    void onEnable() override;
    void onUpdate() override;

private:
    void show(Signal s);
    Signal m_shown = Signal::None;
};

}  // namespace engine::traffic
