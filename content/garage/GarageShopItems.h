// The garage shop's item lists: the tyre models with their prices and the tyre-smoke colours with
// theirs, in panel order. Scene data for the tyre and smoke panels; item 0 of each is free, so a
// new player always has a tyre and a smoke colour.
#pragma once

#include <glm/vec4.hpp>

#include <span>

namespace content::garage {

struct TireItem {
    int ID;          // the tyre model "tire/Tire" + ID
    int CoinNeeded;  // 0: free
};

struct SmokeItem {
    int ID;
    int CoinNeeded;
    glm::vec4 SmokeColor;
};

std::span<const TireItem> tireItems();
std::span<const SmokeItem> smokeItems();

}  // namespace content::garage
