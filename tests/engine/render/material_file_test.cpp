// A material written in content: every property read by name, and each faulty one named by its
// JSON pointer while the rest of the material still applies.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/render/material.h"
#include "engine/render/render_assets.h"
#include "engine/render/shader.h"

using namespace engine;

TEST(MaterialFile, EveryPropertyIsReadByName)
{
    std::string error;
    const auto m = RenderAssets::MaterialFromJson(nlohmann::json::parse(R"({
        "shader": "Unlit", "name": "Glass", "renderQueue": 3000, "color": "#804020",
        "floats": {"_Gloss": 0.25}, "colors": {"_Rim": [0, 1, 0]},
        "vectors": {"_Wind": [1, 2], "_Sway": [1, 2, 3, 4]}})"),
                                                  error);
    ASSERT_TRUE(m);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(m->GetShader(), Shader::Find("Unlit"));
    EXPECT_EQ(m->name, "Glass");
    EXPECT_EQ(m->renderQueue, 3000);
    EXPECT_EQ(m->color(), Color(0x80 / 255.f, 0x40 / 255.f, 0x20 / 255.f));
    EXPECT_FLOAT_EQ(m->GetFloat("_Gloss"), 0.25f);
    EXPECT_EQ(m->GetColor("_Rim"), Color(0, 1, 0));
    EXPECT_EQ(m->GetVector("_Wind"), Vector4(1, 2, 0, 0));
    EXPECT_EQ(m->GetVector("_Sway"), Vector4(1, 2, 3, 4));
}

TEST(MaterialFile, AFaultyPropertyIsNamedAndTheRestApplies)
{
    struct Case
    {
        const char* property; ///< one faulty member beside a good colour
        const char* pointer;
    };
    const Case cases[] = {
        {R"("shader": 7)", "/shader: expected string"},
        {R"("renderQueue": "late")", "/renderQueue: expected integer"},
        {R"("color": [1])", "/color: expected colour"},
        {R"("floats": {"_Gloss": 1e39})", "/floats/_Gloss: number beyond the range of a float"},
        {R"("floats": [0.5])", "/floats: expected object"},
        {R"("vectors": {"_Wind": [1]})", "/vectors/_Wind: expected [x, y"},
        {R"("textures": {"_Bump": 3})", "/textures/_Bump: expected string"},
        {R"("glow": true)", "/glow: unknown field 'glow'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        std::string error;
        const auto m = RenderAssets::MaterialFromJson(
            nlohmann::json::parse(std::string(R"({"colors": {"_Rim": [0, 0, 1]}, )") + c.property + "}"), error);
        ASSERT_TRUE(m);
        EXPECT_NE(error.find(c.pointer), std::string::npos) << error;
        EXPECT_EQ(m->GetColor("_Rim"), Color(0, 0, 1)) << "the good property still applies";
        EXPECT_EQ(m->renderQueue, 2000);
    }
    std::string error;
    EXPECT_FALSE(RenderAssets::MaterialFromJson(nlohmann::json::array(), error));
    EXPECT_NE(error.find("a material is an object"), std::string::npos) << error;
}
