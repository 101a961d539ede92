#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"

using namespace engine;

TEST(Material, OwnCopyPerRendererLeavesTheSharedOneAlone)
{
    World w;
    auto shared = std::make_shared<Material>("Rider");
    auto clothes = std::make_shared<Texture2D>(2, 2);
    shared->SetMainTexture(clothes);
    auto& a = w.CreateObject("riderA").AddComponent<MeshRenderer>();
    auto& b = w.CreateObject("riderB").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    auto own = a.material();
    EXPECT_NE(own.get(), shared.get());
    EXPECT_EQ(a.material().get(), own.get()) << "the copy is made once";
    EXPECT_EQ(a.sharedMaterial().get(), own.get()) << "the renderer now uses its copy";
    EXPECT_EQ(own->mainTexture(), clothes) << "the copy keeps the texture";
    own->SetColor(Color(0.7f, 0.2f, 0.1f));

    EXPECT_EQ(b.sharedMaterial().get(), shared.get());
    EXPECT_EQ(b.sharedMaterial()->color(), Color::White());
    EXPECT_EQ(shared->color(), Color::White());
    EXPECT_EQ(a.sharedMaterial()->GetColor("_Color"), Color(0.7f, 0.2f, 0.1f));

    // A shared material assigned later is used as is, until material() copies it again.
    a.SetSharedMaterial(shared);
    EXPECT_EQ(a.sharedMaterial().get(), shared.get());
    EXPECT_NE(a.material().get(), shared.get());
}

TEST(Material, SetMaterialIsTakenAsOwn)
{
    World w;
    auto& r = w.CreateObject("r").AddComponent<MeshRenderer>();
    auto mine = std::make_shared<Material>("Unlit");
    r.SetMaterial(mine);
    EXPECT_EQ(r.material().get(), mine.get());
}

TEST(Material, RendererWithoutMaterialGetsACopyOfTheDefault)
{
    World w;
    auto& r = w.CreateObject("r").AddComponent<MeshRenderer>();
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    auto m = r.material();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m.get(), Material::Default().get());
    m->SetColor(Color::Black());
    EXPECT_EQ(Material::Default()->color(), Color::White());
}

TEST(Material, PropertiesByNameAndDefaults)
{
    Material m("Custom/Shadowed");
    EXPECT_EQ(m.GetShader()->Name(), "Custom/Shadowed");
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor("_Tint"), Color::Clear());
    EXPECT_EQ(m.GetFloat("_Gloss"), 0.f);
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_FALSE(m.HasProperty("_Gloss"));

    const uint32_t v0 = m.Version();
    m.SetFloat("_Gloss", 0.25f);
    m.SetFloat("_Gloss", 0.5f);
    m.SetVector("_Wind", {1, 2, 3, 4});
    m.SetColor("_Tint", Color(0, 1, 0));
    EXPECT_GT(m.Version(), v0);
    EXPECT_EQ(m.GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(m.Floats().size(), 1u) << "a property set twice is one entry";
    EXPECT_EQ(m.GetVector("_Wind"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.GetColor("_Tint"), Color(0, 1, 0));
    EXPECT_TRUE(m.HasProperty("_Wind"));

    Material copy(m);
    EXPECT_NE(copy.Id(), m.Id());
    EXPECT_EQ(copy.GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(Shader::Find("Custom/Shadowed"), m.GetShader()) << "one shader object per name";
}
