#pragma once
// CPU particle effect: emits particles over time and in bursts from a simple shape, moves them
// under gravity and ages them out. Simulated headless too (the render system steps it every
// frame), so a backend only draws what Particles() holds. The particle store is reserved up to
// main.maxParticles: a steady frame does not allocate.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "engine/render/renderer.h"

namespace engine
{
/// A constant (min == max) or a value drawn uniformly between min and max.
struct MinMaxFloat
{
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float constant) : min(constant), max(constant) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};

struct MinMaxColor
{
    Color min = Color::White(), max = Color::White();
    MinMaxColor() = default;
    MinMaxColor(const Color& c) : min(c), max(c) {}
    MinMaxColor(const Color& a, const Color& b) : min(a), max(b) {}
};

struct ParticleBurst
{
    float time = 0;              ///< seconds into each cycle of the system
    int count = 10;              ///< particles per burst
    int cycles = 1;              ///< how many times it fires per cycle of the system
    float repeatInterval = 0.1f; ///< seconds between its repeats
};

enum class ParticleSimulationSpace
{
    Local, ///< particles move with the object
    World  ///< particles stay where they were emitted
};

enum class ParticleShape
{
    Cone,   ///< along local +z, spreading by angle, from a disc of radius
    Sphere, ///< outward from a ball of radius
    Box,    ///< along local +z from inside a box of boxSize
    Point   ///< along local +z from the origin
};

enum class ParticleStopBehavior
{
    StopEmitting,        ///< live particles finish their lives
    StopEmittingAndClear ///< live particles vanish at once
};

struct Particle
{
    Vector3 position{0}; ///< in the system's simulation space
    Vector3 velocity{0}; ///< units per second
    Color startColor;
    Color color;
    float startSize = 1;
    float size = 1;
    float age = 0;      ///< seconds lived
    float lifetime = 1; ///< seconds it lives
};

class ParticleSystem : public Renderer
{
public:
    struct MainModule
    {
        float duration = 5; ///< seconds of one cycle
        bool looping = true;
        MinMaxFloat startDelay = 0;    ///< seconds before emission starts after Play
        MinMaxFloat startLifetime = 5; ///< seconds
        MinMaxFloat startSpeed = 5;    ///< units per second
        MinMaxFloat startSize = 1;     ///< world units
        MinMaxColor startColor;
        float gravityModifier = 0; ///< multiple of 9.81 downward
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        float simulationSpeed = 1;
        bool useUnscaledTime = false; ///< run on while the game is paused
        bool playOnAwake = true;      ///< plays whenever the component becomes enabled
        int maxParticles = 1000;
    };
    struct EmissionModule
    {
        bool enabled = true;
        MinMaxFloat rateOverTime = 10; ///< particles per second
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule
    {
        bool enabled = true;
        ParticleShape shape = ParticleShape::Cone;
        float angle = 25; ///< cone half angle, degrees
        float radius = 1;
        Vector3 boxSize{1, 1, 1};
    };
    struct ColorOverLifetimeModule
    {
        bool enabled = false;
        Gradient color; ///< multiplies the start colour over the life
    };
    struct SizeOverLifetimeModule
    {
        bool enabled = false;
        float startMultiplier = 1, endMultiplier = 0; ///< linear over the life
    };

    ParticleSystem();

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    uint32_t randomSeed = 0; ///< 0: a seed of its own, fixed for the object

    /// Starts (or resumes) emitting; no effect while already playing.
    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    /// Removes every live particle.
    void Clear();
    /// Emits count particles now, playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    bool IsPaused() const { return paused_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float Time() const { return time_; }
    std::span<const Particle> Particles() const { return particles_; }

    /// Advances the effect by dt seconds (the render system calls it once per frame).
    void Simulate(float dt);

    Bounds WorldBounds() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Makes room for main.maxParticles now rather than at the first activation (Awake), for an
    /// effect first shown in the middle of play.
    void Prewarm() { Reserve(); }

private:
    float Draw(const MinMaxFloat& v);
    float Next01();
    void EmitOne();
    void Reserve();

    std::vector<Particle> particles_;
    std::vector<int> burstFired_; ///< repeats fired per burst in this cycle
    uint64_t rng_ = 0;
    double rateCarry_ = 0;
    float time_ = 0;
    float delayLeft_ = 0;
    bool playing_ = false, emitting_ = false, paused_ = false;
};
} // namespace engine
