#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine
{
namespace
{
constexpr float kGravity = 9.81f;

uint64_t SplitMix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

ParticleSystem::ParticleSystem() : Renderer(RendererKind::Particles)
{
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
    rng_ = SplitMix(static_cast<uint64_t>(InstanceId())) | 1;
}

void ParticleSystem::Awake()
{
    if (randomSeed != 0) rng_ = SplitMix(randomSeed) | 1;
    Reserve();
}

void ParticleSystem::OnEnable()
{
    Renderer::OnEnable();
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable()
{
    Stop(ParticleStopBehavior::StopEmittingAndClear);
    Renderer::OnDisable();
}

void ParticleSystem::Reserve()
{
    const auto cap = static_cast<std::size_t>(std::max(main.maxParticles, 0));
    if (particles_.capacity() < cap) particles_.reserve(cap);
    if (burstFired_.size() != emission.bursts.size()) burstFired_.assign(emission.bursts.size(), 0);
}

float ParticleSystem::Next01()
{
    // xorshift64*: cheap, and private to the effect so effects never shift the game's draws.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

float ParticleSystem::Draw(const MinMaxFloat& v)
{
    if (v.min == v.max) return v.min;
    return v.min + (v.max - v.min) * Next01();
}

void ParticleSystem::Play()
{
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_) return;
    Reserve();
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    rateCarry_ = 0;
    std::fill(burstFired_.begin(), burstFired_.end(), 0);
    delayLeft_ = std::max(Draw(main.startDelay), 0.f);
}

void ParticleSystem::Stop(ParticleStopBehavior behavior)
{
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Pause()
{
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
        EmitOne();
    }
}

void ParticleSystem::EmitOne()
{
    Vector3 pos(0), dir(0, 0, 1);
    if (shape.enabled) switch (shape.shape) {
        case ParticleShape::Cone: {
            const float a = 2.f * math::Pi * Next01();
            const float s = std::sqrt(Next01());
            const float spread = std::tan(std::clamp(shape.angle, 0.f, 89.f) * math::Deg2Rad);
            pos = Vector3(std::cos(a), std::sin(a), 0) * (shape.radius * s);
            dir = glm::normalize(Vector3(std::cos(a) * s * spread, std::sin(a) * s * spread, 1.f));
            break;
        }
        case ParticleShape::Sphere: {
            const float z = 2.f * Next01() - 1.f, phi = 2.f * math::Pi * Next01();
            const float r = std::sqrt(std::max(0.f, 1.f - z * z));
            dir = Vector3(r * std::cos(phi), r * std::sin(phi), z);
            pos = dir * (shape.radius * std::cbrt(Next01()));
            break;
        }
        case ParticleShape::Box:
            pos = Vector3(Next01() - 0.5f, Next01() - 0.5f, Next01() - 0.5f) * shape.boxSize;
            break;
        case ParticleShape::Point: break;
        }
    Particle p;
    const float speed = Draw(main.startSpeed);
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(Draw(main.startLifetime), 1e-4f);
    p.startSize = p.size = Draw(main.startSize);
    const auto& c = main.startColor;
    p.startColor = p.color = c.min == c.max ? c.min : Color::Lerp(c.min, c.max, Next01());
    if (sizeOverLifetime.enabled) p.size = p.startSize * sizeOverLifetime.startMultiplier;
    if (colorOverLifetime.enabled) {
        const Color k = colorOverLifetime.color.Evaluate(0);
        p.color = {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dtIn)
{
    if (paused_) return;
    const float dt = std::max(dtIn, 0.f) * std::max(main.simulationSpeed, 0.f);
    if (dt <= 0) return;

    if (!particles_.empty()) {
        Vector3 g(0, -kGravity * main.gravityModifier, 0);
        if (main.simulationSpace == ParticleSimulationSpace::Local && main.gravityModifier != 0)
            g = transform().InverseTransformDirection(g);
        for (std::size_t i = 0; i < particles_.size();) {
            Particle& p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                p = particles_.back();
                particles_.pop_back();
                continue;
            }
            p.velocity += g * dt;
            p.position += p.velocity * dt;
            const float life = p.age / p.lifetime;
            if (sizeOverLifetime.enabled)
                p.size =
                    p.startSize * math::Lerp(sizeOverLifetime.startMultiplier, sizeOverLifetime.endMultiplier, life);
            if (colorOverLifetime.enabled) {
                const Color k = colorOverLifetime.color.Evaluate(life);
                p.color = {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
            }
            ++i;
        }
    }

    if (!playing_) return;
    if (emitting_) {
        float left = dt;
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        const float duration = std::max(main.duration, 0.01f);
        if (burstFired_.size() != emission.bursts.size()) burstFired_.assign(emission.bursts.size(), 0);
        while (left > 0) {
            const float t0 = time_;
            const float end = std::min(t0 + left, duration);
            if (end <= t0 && t0 < duration) break; // a step below float resolution
            if (emission.enabled) {
                rateCarry_ += static_cast<double>(std::max(Draw(emission.rateOverTime), 0.f)) * (end - t0);
                const int n = static_cast<int>(rateCarry_ + 1e-6);
                rateCarry_ -= n;
                Emit(n);
                for (std::size_t b = 0; b < emission.bursts.size(); ++b) {
                    const ParticleBurst& burst = emission.bursts[b];
                    while (burstFired_[b] < burst.cycles &&
                           burst.time + static_cast<float>(burstFired_[b]) * burst.repeatInterval < end) {
                        Emit(burst.count);
                        ++burstFired_[b];
                    }
                }
            }
            left -= end - t0;
            time_ = end;
            if (time_ < duration) break;
            if (!main.looping) {
                emitting_ = false;
                break;
            }
            time_ = 0;
            std::fill(burstFired_.begin(), burstFired_.end(), 0);
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::WorldBounds() const
{
    if (particles_.empty()) return Bounds(transform().Position(), Vector3(0));
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    auto world = [&](const Vector3& p) { return local ? transform().TransformPoint(p) : p; };
    Bounds b(world(particles_[0].position), Vector3(0));
    float maxSize = 0;
    for (const Particle& p : particles_) {
        b.Encapsulate(world(p.position));
        maxSize = std::max(maxSize, p.size);
    }
    b.extents += Vector3(maxSize * 0.5f);
    return b;
}
} // namespace engine
