# Precompiled headers: the standard and third-party headers nearly every source includes (the
# standard containers, fmt through the log, glm through the maths, nlohmann/json through the data
# readers; gtest in the tests), parsed once per build instead of once per source. They were
# half the compile time of a typical source.
#
# Only headers from outside the tree go in, so touching an engine header never rebuilds a PCH,
# and no backend header (SDL2, GL, OpenAL, Bullet, ImGui, OpenSSL, libmcrypt): the PCH targets
# are fenced off every backend like any game file, so a backend header added here fails to build.
# Two PCHs per build, each built once and reused by every target (REUSE_FROM): lr_pch for the
# engine, the game and the benchmarks, lr_test_pch (the same plus gtest) for the test binaries.
#
# lr_use_pch(target [TESTS])   compiles target's C++ sources with the shared PCH.
#
# The web build goes without (LR_PCH=OFF there): it is the one build that compiles every engine
# and game source on its own includes, which keeps each file including what it uses.

option(LR_PCH "Compile with shared precompiled headers" ${lr_batching_default})

# ccache caches compiles that use a PCH only when told to ignore the PCH's defines and
# timestamps (its manual, "Precompiled headers"); the launcher the build was configured with is
# wrapped to say so.
if(LR_PCH)
    foreach(lang C CXX)
        set(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}")
        if(launcher MATCHES "ccache" AND NOT launcher MATCHES "CCACHE_SLOPPINESS")
            set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${launcher})
        endif()
    endforeach()
endif()

set(LR_PCH_HEADERS
    <algorithm> <any> <array> <atomic> <chrono> <cmath> <coroutine> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex>
    <numeric> <optional> <random> <set> <span> <sstream> <string> <string_view> <tuple>
    <type_traits> <typeindex> <unordered_map> <unordered_set> <utility> <variant> <vector>
    <spdlog/fmt/fmt.h>
    <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp> <glm/gtx/quaternion.hpp>
    <nlohmann/json.hpp>)

# pch_target(name libraries...): an object library whose only job is to build the PCH.
function(lr_pch_target name)
    set(src ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Builds the shared precompiled header; no code of its own.\n")
    add_library(${name} OBJECT ${src})
    target_link_libraries(${name} PRIVATE ${ARGN})
    lr_fence(${name})
    set(headers ${LR_PCH_HEADERS})
    if(name STREQUAL "lr_test_pch")
        list(APPEND headers <gtest/gtest.h>)
    endif()
    list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
    target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

if(LR_PCH)
    # The libraries every engine module's headers bring (lr_core's packages): the same defines
    # as every user of the PCH, which the compiler requires.
    lr_pch_target(lr_pch lr_flags spdlog::spdlog nlohmann_json::nlohmann_json glm::glm Threads::Threads)
endif()

function(lr_use_pch target)
    cmake_parse_arguments(U "TESTS" "" "" ${ARGN})
    if(NOT LR_PCH)
        return()
    endif()
    if(U_TESTS)
        if(NOT TARGET lr_test_pch)
            lr_pch_target(lr_test_pch lr_flags spdlog::spdlog nlohmann_json::nlohmann_json glm::glm
                Threads::Threads GTest::gtest)
        endif()
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM lr_test_pch)
    else()
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM lr_pch)
    endif()
endfunction()
