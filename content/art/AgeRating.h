#pragma once

// The age-rating badges the start-up notice and the menu show, painted at
// start-up and registered as sprites under "My/Textrues/<age>": a rounded
// plate in the rating's colour with "<age>+" on it, for 8, 12, 16 and 18.
namespace content::art {
inline constexpr int kAgeRatings[] = {8, 12, 16, 18};
void RegisterAgeRatingPictures();
}  // namespace content::art
