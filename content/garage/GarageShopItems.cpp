#include "content/garage/GarageShopItems.h"

#include "content/assets/PackagedAssets.h"

#include <array>

namespace content::garage {
namespace {

// Wheels cost about a mission's prize each, so they are a side treat next to the cars.
constexpr std::array<TireItem, kWheelSetCount> kTires{{
    {0, 0},     // steel
    {1, 800},   // chrome
    {2, 1200},  // black sport
    {3, 2000},  // gold
    {4, 2500},  // white
    {5, 3500},  // red-lipped
}};

// White is the stock smoke (the settings' default); police red and blue come cheap, the rest later.
constexpr std::array<SmokeItem, 8> kSmoke{{
    {0, 0, {1.0f, 1.0f, 1.0f, 1.0f}},
    {1, 400, {0.18f, 0.18f, 0.2f, 1.0f}},   // black
    {2, 600, {0.95f, 0.15f, 0.12f, 1.0f}},  // red
    {3, 600, {0.15f, 0.35f, 1.0f, 1.0f}},   // blue
    {4, 1000, {0.2f, 0.9f, 0.3f, 1.0f}},    // green
    {5, 1200, {1.0f, 0.85f, 0.1f, 1.0f}},   // yellow
    {6, 1500, {1.0f, 0.5f, 0.1f, 1.0f}},    // orange
    {7, 2000, {0.7f, 0.25f, 1.0f, 1.0f}},   // purple
}};

}  // namespace

std::span<const TireItem> tireItems() { return kTires; }
std::span<const SmokeItem> smokeItems() { return kSmoke; }

}  // namespace content::garage
