#pragma once
// Draws the UI of a world on the GL canvas after its 3D views: every graphic the event system
// lists, in its order: images as (rounded, filled, tinted) rects with their sprite, texts in
// their font (DejaVu Sans Bold by default), with group alpha, masks and rotation applied.
// Canvases placed in front of a camera are depth tested against that camera's scene.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/ui/event_system.h"

namespace engine
{
class World;
class Font;
class GlCanvas;
class Texture2D;

class UiPainter : public WorldSystem
{
public:
    explicit UiPainter(World& world) : world_(world) {}

    static UiPainter& Of(World& world);

    /// After the 3D render system (order 100).
    int Order() const override { return 200; }
    void Render() override;

    /// The surface to draw on; none: the UI is not drawn (headless).
    void SetCanvas(GlCanvas* canvas) { canvas_ = canvas; }
    /// Graphics drawn in the last frame.
    int DrawnLastFrame() const { return drawn_; }

private:
    const std::shared_ptr<Texture2D>& Sprite(const std::string& name);
    Font& FontNamed(const std::string& name);

    World& world_;
    GlCanvas* canvas_ = nullptr;
    std::vector<UiDrawItem> items_;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> sprites_;
    std::unordered_map<std::string, std::string> fontPaths_;
    int drawn_ = 0;
};
} // namespace engine
