# The libraries of the web build (emscripten), under the names the desktop build's packages give
# them, so the modules below link the same way on both sides. Everything comes from the folder
# cmake/web/third-party.sh fills (LR_WEB_DEPS): Debian's sources compiled here, libcrypto and
# libmcrypt built with emcc, the header-only libraries. Emscripten itself brings WebGL 2 (GLES 3),
# OpenAL on Web Audio and the browser's file systems.
set(LR_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps CACHE PATH "Third-party folder of the web build")
if(NOT EXISTS ${LR_WEB_DEPS}/openssl/.stamp OR NOT EXISTS ${LR_WEB_DEPS}/mcrypt/.stamp)
    message(FATAL_ERROR "the web build's libraries are missing in ${LR_WEB_DEPS}: run cmake/web/third-party.sh")
endif()
set(src ${LR_WEB_DEPS}/src)

function(lr_web_interface name)
    cmake_parse_arguments(W "" "" "INCLUDES;DEFINES;LINK" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    if(W_INCLUDES)
        set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}")
        # As system headers: their warnings are not ours.
        set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${W_INCLUDES}")
    endif()
    if(W_DEFINES)
        set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
    endif()
    if(W_LINK)
        set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LINK}")
    endif()
endfunction()

set(inc ${LR_WEB_DEPS}/include)
# spdlog and fmt header-only (Debian's spdlog is the compiled library on fmt's).
lr_web_interface(spdlog::spdlog INCLUDES ${inc} DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY=1)
lr_web_interface(nlohmann_json::nlohmann_json INCLUDES ${inc})
lr_web_interface(CLI11::CLI11 INCLUDES ${inc})
lr_web_interface(glm::glm INCLUDES ${inc})
lr_web_interface(Threads::Threads) # no threads in the page: the game runs its tasks on the frame loop
lr_web_interface(SDL2::SDL2)       # no SDL in the page: the web platform talks to the browser itself
lr_web_interface(OpenAL::OpenAL LINK -lopenal)
lr_web_interface(PkgConfig::GLESV2 LINK "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
lr_web_interface(OpenSSL::Crypto INCLUDES ${LR_WEB_DEPS}/openssl/include
    LINK ${LR_WEB_DEPS}/openssl/lib/libcrypto.a)
add_library(lr_mcrypt INTERFACE)
target_include_directories(lr_mcrypt SYSTEM INTERFACE ${LR_WEB_DEPS}/mcrypt/include)
target_link_libraries(lr_mcrypt INTERFACE ${LR_WEB_DEPS}/mcrypt/lib/libmcrypt.a)

# stb, Bullet and Dear ImGui, compiled from their sources.
add_library(lr_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/stb.c)
target_include_directories(lr_stb SYSTEM PUBLIC ${inc})
target_compile_options(lr_stb PRIVATE -w)

file(GLOB_RECURSE bullet_srcs ${src}/bullet/src/LinearMath/*.cpp ${src}/bullet/src/BulletCollision/*.cpp
    ${src}/bullet/src/BulletDynamics/*.cpp)
add_library(lr_web_bullet STATIC ${bullet_srcs})
target_include_directories(lr_web_bullet SYSTEM PUBLIC ${src}/bullet/src)
target_compile_options(lr_web_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS lr_web_bullet)

add_library(lr_imgui STATIC ${src}/imgui/imgui.cpp ${src}/imgui/imgui_draw.cpp ${src}/imgui/imgui_tables.cpp
    ${src}/imgui/imgui_widgets.cpp ${src}/imgui/misc/cpp/imgui_stdlib.cpp)
target_include_directories(lr_imgui SYSTEM PUBLIC ${src}/imgui ${src}/imgui/misc/cpp)
target_compile_options(lr_imgui PRIVATE -w)
target_link_libraries(lr_imgui PUBLIC lr_stb)
