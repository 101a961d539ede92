#pragma once
// The headless backend: draws nothing, but keeps what it would have drawn per camera so tests
// and tools can check what a player would see. Render targets get cleared to the camera's
// background so reading them back works.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture_2d.h"

namespace engine
{
struct ViewStats
{
    const Camera* camera = nullptr;
    std::string cameraName;
    int meshDraws = 0; ///< opaque + transparent mesh draws
    int batches = 0;   ///< draw calls with instancing
    int lines = 0;
    int particleSystems = 0;
    int particles = 0;
    int lights = 0;
    int culledRenderers = 0;
    bool toTexture = false;
};

class NullRenderer : public RenderBackend
{
public:
    const char* Name() const override { return "null"; }
    void BeginFrame() override;
    void RenderView(const CameraView& view) override;
    void EndFrame() override;
    /// Fills with the background of the last camera that drew to the screen (black if none).
    bool ReadScreenPixels(Texture2D& into) override;

    /// Per camera, in render order, for the last finished frame.
    std::span<const ViewStats> LastFrame() const { return {last_.data(), lastCount_}; }
    /// The last frame's entry for this camera, or none when it did not render.
    const ViewStats* StatsFor(const Camera& camera) const;
    int64_t FramesRendered() const { return frames_; }

private:
    struct TargetState
    {
        const RenderTexture* target;
        uint32_t version;
    };
    std::vector<ViewStats> current_, last_;
    std::size_t currentCount_ = 0, lastCount_ = 0;
    std::vector<TargetState> cleared_;
    Color screenColor_ = Color::Black();
    int64_t frames_ = 0;
};
} // namespace engine
