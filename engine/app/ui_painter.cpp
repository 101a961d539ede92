/*
 * Draws one frame of the world's UI: it asks the event system for the draw list, then turns each
 * image or text in it into one quad or text call on the GL canvas, and flushes at the end. Sizes
 * given in canvas units (corner radius, font size) are multiplied by the canvas's scale factor,
 * while the item rects are used as they come. Sprites and font paths are looked up by name once
 * and remembered for the painter's life, failures included, so a missing file costs one search and
 * one log line. Without a canvas set, nothing is drawn.
 */
#include "engine/app/ui_painter.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl/font.h"
#include "engine/render/gl/gl_canvas.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine
{
UiPainter& UiPainter::Of(World& world) { return world.System<UiPainter>(); }

namespace
{
CanvasRect ToCanvasRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Reads the anchor as a 3 x 3 grid counted row by row from the top left, so the order of the
// TextAnchor values matters. Value 5 gives 5 < 6, the middle row, and 5 % 3 = 2, the right column.
void Align(TextAnchor a, TextStyle& s)
{
    const int i = static_cast<int>(a);
    s.alignY = i < 3 ? TextAlignY::Top : i < 6 ? TextAlignY::Middle : TextAlignY::Bottom;
    s.alignX = i % 3 == 0 ? TextAlignX::Left : i % 3 == 1 ? TextAlignX::Center : TextAlignX::Right;
}

/// Clip-space depth of a canvas planeDistance ahead of its camera; below -1 when it has none.
float CanvasDepth(const Canvas& c)
{
    // -2 lies outside the clamped range returned at the end, so "no depth" cannot be mistaken for
    // a real one. A missing, disabled or inactive camera gives it too, and so does a plane that is
    // not ahead of the camera (w <= 0).
    if (c.renderMode != RenderMode::ScreenSpaceCamera || !c.worldCamera) return -2.f;
    const Camera* cam = c.worldCamera->GetComponent<Camera>();
    if (!cam || !cam->IsActiveAndEnabled()) return -2.f;
    const Vector4 clip = cam->ProjectionMatrix() * Vector4(0, 0, c.planeDistance, 1);
    if (clip.w <= 0) return -2.f;
    return std::clamp(clip.z / clip.w, -1.f, 1.f);
}

// Tries the extensions in the order given and returns the first regular file, or an empty string.
// The empty extension comes first in both callers, so a name that already carries its own ending
// is found as it is.
std::string FindFile(const std::string& name, std::initializer_list<const char*> extensions)
{
    std::error_code ec;
    for (const char* ext : extensions) {
        const std::string path = AppPaths::Asset(name + ext);
        // The overload with an error code reports a failed lookup as "not a file" instead of
        // throwing in the middle of a frame.
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}
} // namespace

// Returns a null texture for a sprite that cannot be had; the caller then draws the quad with its
// colour alone. The reference points into the map, whose elements stay in place when it grows.
const std::shared_ptr<Texture2D>& UiPainter::Sprite(const std::string& name)
{
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    std::shared_ptr<Texture2D> tex;
    // ".." is refused anywhere in the name, so "a..b" is turned down as well as "../b".
    if (name.find("..") != std::string::npos || (!name.empty() && name[0] == '/')) {
        Log::Errorf("[UI] sprite '{}': only names inside the content folder are read; drawn as a plain colour", name);
    } else {
        const std::string path = FindFile(name, {"", ".png", ".jpg"});
        if (path.empty())
            Log::Errorf("[UI] sprite '{}': no image file in the content folder; drawn as a plain colour", name);
        else
            tex = Texture2D::Load(path);
        if (tex) tex->wrapMode = TextureWrapMode::Clamp;
    }
    // A null texture is stored too, which keeps a bad name from being searched and logged again
    // every frame.
    return sprites_.emplace(name, std::move(tex)).first->second;
}

// Needs canvas_ to be set, which Render checks before it gets here. The map holds paths rather
// than fonts, and an empty path stands for the default font, so the warning for a name comes once.
Font& UiPainter::FontNamed(const std::string& name)
{
    if (name.empty()) return canvas_->DefaultFont();
    auto it = fontPaths_.find(name);
    if (it == fontPaths_.end()) {
        std::string path;
        if (name.find("..") == std::string::npos && name[0] != '/') path = FindFile(name, {"", ".ttf"});
        if (path.empty()) Log::Warningf("[UI] font '{}' is not in the content folder; using the default font", name);
        it = fontPaths_.emplace(name, path).first;
    }
    return it->second.empty() ? canvas_->DefaultFont() : canvas_->FontAt(it->second);
}

void UiPainter::Render()
{
    // Reset before the early returns, so a frame without a canvas or an event system counts 0
    // instead of keeping the last count.
    drawn_ = 0;
    if (!canvas_) return;
    EventSystem* es = world_.FindSystem<EventSystem>();
    if (!es) return;
    es->CollectDrawList(items_);
    const Canvas* depthCanvas = nullptr;
    float depth = -2.f;
    for (const UiDrawItem& item : items_) {
        // An image whose own colour is fully transparent may still show through its gradient's top
        // colour, so it is skipped only when the item's alpha is 0 as well.
        if (item.color.a <= 0 && !(item.alpha > 0 && dynamic_cast<const Image*>(item.graphic))) continue;
        // The depth needs a camera lookup and a projection, so it is worked out again only when
        // the canvas differs from that of the item before.
        if (item.canvas != depthCanvas) {
            depthCanvas = item.canvas;
            depth = item.canvas ? CanvasDepth(*item.canvas) : -2.f;
        }
        CanvasClip clip;
        clip.clipped = item.clipped;
        clip.rect = ToCanvasRect(item.clipRect);
        clip.depth = depth;
        const float scale = item.canvas ? item.canvas->ScaleFactor() : 1.f;
        if (const auto* img = dynamic_cast<const Image*>(item.graphic)) {
            CanvasQuad q;
            q.rect = ToCanvasRect(img->VisibleRect(item.screenRect));
            q.color = item.color;
            if (img->gradient)
                q.topColor = Color{img->topColor.r * img->tint.r, img->topColor.g * img->tint.g,
                                   img->topColor.b * img->tint.b, img->topColor.a * item.alpha};
            q.cornerRadius = img->cornerRadius * scale;
            q.rotation = item.rotation;
            // A texture set directly wins over a sprite name.
            if (img->texture)
                q.texture = img->texture;
            else if (!img->sprite.empty())
                q.texture = Sprite(img->sprite);
            if (q.texture && img->type == ImageType::Filled) {
                // The filled part shows the same part of the sprite.
                const float f = math::Clamp01(img->fillAmount);
                // With a fill of 0.25, an image filled from the left shows u from 0 to 0.25, and
                // one filled from the other side shows 0.75 to 1.
                q.uv = img->fillOrigin == FillOrigin::Left ? Vector4(0, 0, f, 1) : Vector4(1 - f, 0, 1, 1);
            }
            // Shrinks the rect to the texture's proportions and centres it. A square texture in a
            // 200 x 100 rect becomes 100 wide and moves right by 50; in a 100 x 200 rect it
            // becomes 100 high and moves down the y axis by 50. The height checks keep both
            // divisions from dividing by zero.
            if (q.texture && img->preserveAspect && q.texture->Height() > 0 && q.rect.height > 0) {
                const float texAspect =
                    static_cast<float>(q.texture->Width()) / static_cast<float>(q.texture->Height());
                const float rectAspect = q.rect.width / q.rect.height;
                if (rectAspect > texAspect) {
                    const float w = q.rect.height * texAspect;
                    q.rect.x += (q.rect.width - w) * 0.5f;
                    q.rect.width = w;
                } else {
                    const float h = q.rect.width / texAspect;
                    q.rect.y += (q.rect.height - h) * 0.5f;
                    q.rect.height = h;
                }
            }
            canvas_->DrawQuad(q, clip);
            ++drawn_;
        } else if (const auto* txt = dynamic_cast<const Text*>(item.graphic)) {
            if (txt->text.empty()) continue;
            Font& font = FontNamed(txt->font);
            TextStyle style;
            Align(txt->alignment, style);
            style.lineSpacing = txt->lineSpacing;
            const TextBox box{item.screenRect.x, item.screenRect.y, item.screenRect.width, item.screenRect.height};
            style.size = static_cast<float>(txt->fontSize) * scale;
            // Best fit replaces the size set from fontSize. Its limits are scaled like the font
            // size and cut to whole numbers: a minimum of 15 at scale 1.5 is 22.
            if (txt->bestFit)
                style.size = canvas_->Layout().FitSize(font, txt->text, box, style,
                                                       static_cast<int>(static_cast<float>(txt->minSize) * scale),
                                                       static_cast<int>(static_cast<float>(txt->maxSize) * scale));
            canvas_->DrawText(font, txt->text, box, style, item.color, clip);
            ++drawn_;
        }
    }
    canvas_->Flush();
}
} // namespace engine
