# Backend fences: the build holds each backend library (SDL2, GL, OpenAL, Bullet, Dear ImGui,
# OpenSSL, libmcrypt) to the module that wraps it.
#
# Linking a backend PRIVATE keeps its include folders from spreading, but most of these headers
# sit in the compiler's own include folders (<SDL2/SDL.h>, <AL/al.h>, <openssl/evp.h>), where
# any file finds them. So every target that may not use a backend gets a fence: a folder,
# searched first, holding one stand-in per header of the backend that stops the compile and
# names the module to go through. Including a fenced header fails to build:
#
#   fences/sdl2/SDL2/SDL.h:1:2: error: #error "SDL2 is engine/app's backend: ..."
#
# lr_backend(NAME TARGET t OWNER text HEADERS roots...)   declares a backend and makes its fence;
# lr_fence(target ALLOW backends...)                       fences target off every other backend;
# lr_link_backends(target backends...)                     links those backends PRIVATE.

set(LR_FENCE_DIR ${CMAKE_BINARY_DIR}/fences)
set_property(GLOBAL PROPERTY LR_BACKENDS "")

function(lr_backend name)
    cmake_parse_arguments(B "" "OWNER" "TARGET;HEADERS" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY LR_BACKENDS ${name})
    set_property(GLOBAL PROPERTY LR_BACKEND_TARGET_${name} ${B_TARGET})
    set(fence ${LR_FENCE_DIR}/${name})
    # Header roots are looked for where the compiler looks by itself, so every spelling that
    # would resolve there (<SDL2/SDL.h>, <bullet/btBulletDynamicsCommon.h>) meets the fence.
    set(bases ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    list(REMOVE_DUPLICATES bases)
    set(count 0)
    foreach(root ${B_HEADERS})
        foreach(base ${bases})
            set(headers "")
            if(IS_DIRECTORY ${base}/${root})
                file(GLOB_RECURSE headers RELATIVE ${base} ${base}/${root}/*)
            elseif(EXISTS ${base}/${root})
                set(headers ${root})
            endif()
            foreach(h ${headers})
                if(NOT EXISTS ${fence}/${h})
                    file(WRITE ${fence}/${h}
                        "#error \"${name} is ${B_OWNER}'s backend: <${h}> may be included only there; use that module's interface\"\n")
                endif()
                math(EXPR count "${count} + 1")
            endforeach()
        endforeach()
    endforeach()
    if(count EQUAL 0)
        message(STATUS "Backend ${name}: no headers found under ${bases} to fence")
    endif()
endfunction()

function(lr_fence target)
    cmake_parse_arguments(F "" "" "ALLOW" ${ARGN})
    get_property(all GLOBAL PROPERTY LR_BACKENDS)
    foreach(b ${all})
        if(NOT b IN_LIST F_ALLOW)
            target_include_directories(${target} BEFORE PRIVATE ${LR_FENCE_DIR}/${b})
        endif()
    endforeach()
endfunction()

function(lr_link_backends target)
    foreach(b ${ARGN})
        get_property(t GLOBAL PROPERTY LR_BACKEND_TARGET_${b})
        if(NOT t)
            message(FATAL_ERROR "${target}: unknown backend '${b}'")
        endif()
        target_link_libraries(${target} PRIVATE ${t})
    endforeach()
endfunction()

# lr_fence_probe(NAME target HEADER h [BUILDS])
# A test that compiles one line, #include <h>, as a source file of `target` would be compiled
# (its include folders, fences first) and expects the compile to fail on the fence or on a
# header not found; with BUILDS it expects the compile to succeed (the probe itself works).
function(lr_fence_probe name target)
    cmake_parse_arguments(P "BUILDS" "HEADER" "" ${ARGN})
    set(src ${CMAKE_BINARY_DIR}/fence_probes/${name}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "#include ${P_HEADER}\n")
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    add_test(NAME layers.${name}
        COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
            "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>" ${src}
        COMMAND_EXPAND_LISTS)
    if(P_BUILDS)
        set_tests_properties(layers.${name} PROPERTIES LABELS layers)
    else()
        set_tests_properties(layers.${name} PROPERTIES LABELS layers
            PASS_REGULAR_EXPRESSION "may be included only there|No such file or directory")
    endif()
endfunction()
