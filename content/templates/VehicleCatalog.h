#pragma once
#include <string>

namespace wr {
class Engine;
class GameObject;
}  // namespace wr

namespace content {

// The seven starter cars of the catalogue, in card order.
extern const char* const kCatalogCars[7];

// Car pictures under "CarPictures/<car id>": each car template drawn from
// three quarters on a plain backdrop by the game's renderer, on first use.
// Without a GPU renderer there are no pictures (logged once). Also the video
// badge sprite "video_icon".
void RegisterCarPictures(wr::Engine& engine);
std::string CarPicturePath(const std::string& carId);

// The lifetime achievement tracker, created at the first scene load with the
// seven starter cars and their pictures.
void InstallAchievements();

// Fills the menu's "Inventory" panel with the vehicle catalogue: a title, a
// close button, a scrolling three-column grid and its inactive card template.
void BuildVehicleCatalog(wr::GameObject& inventoryPanel);

}  // namespace content
