# Project-wide build helpers.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Every target compiles its files a few at a time as one (CMake's unity build): the headers they share are read,
# and their inline code generated, once a batch. -DCMAKE_UNITY_BUILD=OFF compiles each file alone.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()

# alembria_compile_alone(file...): files of the calling folder's library that cannot share a compile with the
# others are compiled one by one, in the library and in a fuzz target's coverage copy of it alike: a file-local
# name another file defines too (the two clash, or, as overloads, the one of the other file may quietly be
# called), a macro of its own, headers whose names differ from the rest's; or a file heavy enough with its own
# code that it would hold up the build on one core, which alone compiles beside the others.
function(alembria_compile_alone)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

if(ALEMBRIA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1)
  # Debug info of lines alone: a sanitizer's report still names file:line:column of each frame (inlined ones
  # too), and the objects and programs take half the room, so the tree compiles and links in less time.
  # (The flag comes after the build type's -g, and the last one given counts.)
  add_compile_options(-gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizer tree links well over a hundred programs: lld links each in half the time of ld.
  find_program(LLD_PROGRAM ld.lld)
  if(LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# alembria_sources_of(target out): the target's sources, each with its full path.
function(alembria_sources_of target out)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  list(TRANSFORM sources PREPEND ${folder}/ REGEX "^[^/$]")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# alembria_build_tool(program library): program, which the build runs to make the game's files, takes the
# library's code. In the sanitizer tree it compiles that code once more without the sanitizers: the build
# runs it a few hundred times, and checked it runs some times slower, while the library's tests keep the
# checked copy.
function(alembria_build_tool program library)
  if(NOT ALEMBRIA_SANITIZE)
    target_link_libraries(${program} PRIVATE ${library})
    return()
  endif()
  alembria_sources_of(${library} sources)
  get_target_property(libraries ${library} LINK_LIBRARIES)
  target_sources(${program} PRIVATE ${sources})
  target_link_libraries(${program} PRIVATE ${libraries})
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options ${program} ${property})
    list(FILTER options EXCLUDE REGEX "^-f(no-)?sanitize")
    set_target_properties(${program} PROPERTIES ${property} "${options}")
  endforeach()
endfunction()

# The standard headers the code reads, parsed once for a whole tree: nearly all of what a compile reads is
# these. Where clang compiles, alembria_share_std_headers() gives every library and program made so far the
# precompiled header of alembria_std_headers, compiled with the tree's options. A target with options of its
# own (a program built without the sanitizers) and a file with options of its own (a processor's own
# instructions) parse the headers themselves. -pthread, which some take from the libraries they use, is every
# compile's, so that one header fits them all.
add_compile_options(-pthread)
set(ALEMBRIA_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdarg> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <limits> <list> <map> <memory> <mutex>
  <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map> <unordered_set> <utility>
  <vector>)

# alembria_std_headers_target(name [options...]): name, the owner of a precompiled header of the standard
# headers, compiled with the tree's options and the ones given.
function(alembria_std_headers_target name)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/std_headers.cpp)
  target_compile_options(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${ALEMBRIA_STD_HEADERS})
endfunction()

function(alembria_share_std_headers)
  # GCC reads its header (a hundred megabytes) in about the time it would parse the headers: no gain there.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  alembria_std_headers_target(alembria_std_headers)
  get_target_property(tree_options alembria_std_headers COMPILE_OPTIONS)
  alembria_targets_under(${PROJECT_SOURCE_DIR} targets)
  list(REMOVE_ITEM targets alembria_std_headers)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND "${options}" STREQUAL "${tree_options}")
      target_precompile_headers(${target} REUSE_FROM alembria_std_headers)
      alembria_skip_std_headers_for_own_options(${target})
    endif()
  endforeach()
endfunction()

# The target's files compiled with options of their own do without the shared header.
function(alembria_skip_std_headers_for_own_options target)
  alembria_sources_of(${target} sources)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# alembria_targets_under(folder out): the targets made in folder and the folders below it.
function(alembria_targets_under folder out)
  get_property(found DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    alembria_targets_under(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Adds every listed folder that has a CMakeLists.txt of its own.
function(alembria_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every direct child folder that has a CMakeLists.txt of its own.
function(alembria_add_child_directories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# alembria_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# One GoogleTest executable, registered with CTest as one test under its name: its tests run one after the
# other in one process from its own build folder, headless (the shared test main defaults SDL's video and
# audio drivers to "dummy"). A process a test would cost more than most tests take. GTEST_FILTER picks tests
# within it; the output lists only the failures. A program whose cases passed but for some that skipped is
# marked skipped, naming them (tests/support/test_main.cpp), so a case that did not run never looks green.
function(alembria_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} alembria_test_main GTest::gtest Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE ALEMBRIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_precompile_headers(${T_NAME} REUSE_FROM alembria_test_main)
  # The test files of a program are compiled a few at a time as one: the headers they share are read once.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 1800 SKIP_REGULAR_EXPRESSION "\\[ SKIPPED CASES \\]")
endfunction()

find_package(Threads REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)

# alembria_embed_file(<target> <input> <symbol> <header>): compiles the bytes of input into target as
# <symbol>Data / <symbol>Size, declared in header.
function(alembria_embed_file target input symbol header)
  get_filename_component(name ${input} NAME)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol} -DHEADER=${header}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  # Ninja knows the rule of a generated file only as a direct input of a compile.
  set_source_files_properties(${output} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
