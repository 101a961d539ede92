# The web build (emcmake cmake -DCMAKE_BUILD_TYPE=Release, as scripts/web runs it): the game
# compiled to WebAssembly, its content packed beside it, and the page that loads both.
include(${CMAKE_CURRENT_LIST_DIR}/deps.cmake)

# The game catches errors as exceptions (content, the save, the command line).
# Routines hand over to one another by tail calls (symmetric transfer): every browser the
# game targets has WebAssembly tail calls (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
# This toolchain's libc++ keeps coroutines under std::experimental: a <coroutine> of our own maps them.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-isystem${CMAKE_CURRENT_LIST_DIR}/compat>
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# The developer tools (the debug GUI) draw through SDL: the page goes without them.
set(LR_DEVELOPER_BUILD OFF CACHE BOOL "Include the developer tools" FORCE)
set(LR_BUILD_TESTS OFF CACHE BOOL "Build the unit tests" FORCE)
set(LR_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

# leapriders.js, .wasm and .data (the content, mounted at /assets) and index.html in the build folder.
# The UI's font, where the renderer looks for it on Debian (fonts-dejavu-core).
set(LR_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${LR_WEB_FONT})
    message(FATAL_ERROR "${LR_WEB_FONT} is missing: scripts/install-deps installs fonts-dejavu-core")
endif()

function(lr_web_page target)
    set(page ${CMAKE_SOURCE_DIR}/packaging/web/index.html)
    target_link_options(${target} PRIVATE
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
        -sFORCE_FILESYSTEM=1 -lidbfs.js
        "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','UTF8ToString']"
        "-sEXPORTED_FUNCTIONS=['_main','_lr_web_back','_lr_web_race']"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
        "SHELL:--preload-file ${LR_WEB_FONT}@${LR_WEB_FONT}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} $<TARGET_FILE_DIR:${target}>/index.html
        VERBATIM)
    # Content changes must repack the .data file.
    file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content})
endfunction()
