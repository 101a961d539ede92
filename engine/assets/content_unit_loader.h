#pragma once
// Content units (scenes) from assets/scenes/NAME.json: the world's unit loader.
namespace engine
{
class ContentUnit;
class World;

/// Makes world load units from scene files. A missing or unusable file makes the load fail:
/// the world logs it and the unit never arrives.
void InstallContentUnitLoader(World& world);
/// Builds the unit's objects from scenes/NAME.json; false when the file cannot be used.
bool LoadContentUnitFromAssets(World& world, ContentUnit& unit);
} // namespace engine
