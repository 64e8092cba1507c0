# The fuzz targets.
#
# alembria_fuzz_target(NAME name SOURCE file LIBRARY lib... CORPUS folder [TIME_FACTOR n])
# A fuzz target over one library, or over the few whose readers one input feeds. Every build replays the
# seed corpus through it (fuzz_replay_<name>). With ALEMBRIA_FUZZ (clang) the same tree also makes the
# libFuzzer binary fuzz_<name>, whose test, run by tools/build/fuzz.sh, fuzzes for ALEMBRIA_FUZZ_SECONDS
# (times n for a target whose inputs each take long, so that it too tries some thousands of them) on the
# corpus under the label "fuzz". It links the tree's libraries as they are, but every library that some
# fuzz target fuzzes comes from a copy built with libFuzzer's coverage, so libFuzzer sees the paths taken
# through all of them.
function(alembria_fuzz_target)
  cmake_parse_arguments(F "" "NAME;SOURCE;CORPUS;TIME_FACTOR" "LIBRARY" ${ARGN})
  if(NOT F_TIME_FACTOR)
    set(F_TIME_FACTOR 1)
  endif()
  # The target's source is compiled once, for the replay and the libFuzzer binary alike.
  add_library(fuzz_source_${F_NAME} OBJECT ${F_SOURCE})
  target_link_libraries(fuzz_source_${F_NAME} PRIVATE ${F_LIBRARY})
  add_executable(fuzz_replay_${F_NAME} $<TARGET_OBJECTS:fuzz_source_${F_NAME}>)
  target_link_libraries(fuzz_replay_${F_NAME} PRIVATE ${F_LIBRARY} alembria_fuzz_replay_main)
  add_test(NAME fuzz_replay_${F_NAME} COMMAND fuzz_replay_${F_NAME} ${F_CORPUS})
  if(NOT ALEMBRIA_FUZZ)
    return()
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/found/${F_NAME})
  file(MAKE_DIRECTORY ${work})
  add_executable(fuzz_${F_NAME} $<TARGET_OBJECTS:fuzz_source_${F_NAME}>)
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBRARY})
  math(EXPR seconds "${ALEMBRIA_FUZZ_SECONDS} * ${F_TIME_FACTOR}")
  add_test(NAME fuzz_${F_NAME}
    COMMAND fuzz_${F_NAME} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048 ${work} ${F_CORPUS})
  # The longest start first, so that no core is left waiting on one at the end.
  set_tests_properties(fuzz_${F_NAME} PROPERTIES LABELS fuzz COST ${seconds})
  # The copies are linked once every fuzz target, and so every fuzzed library, is known.
  get_property(targets GLOBAL PROPERTY ALEMBRIA_FUZZ_TARGETS)
  if(NOT targets)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL alembria_link_coverage_copies)
  endif()
  set_property(GLOBAL APPEND PROPERTY ALEMBRIA_FUZZ_TARGETS fuzz_${F_NAME})
  set_property(GLOBAL APPEND PROPERTY ALEMBRIA_FUZZED_LIBRARIES ${F_LIBRARY})
endfunction()

# Each fuzz target takes the objects of the coverage copy of every fuzzed library it uses: objects come
# before the libraries on the link line, so none of those libraries' own objects is linked.
function(alembria_link_coverage_copies)
  get_property(targets GLOBAL PROPERTY ALEMBRIA_FUZZ_TARGETS)
  get_property(fuzzed GLOBAL PROPERTY ALEMBRIA_FUZZED_LIBRARIES)
  list(REMOVE_DUPLICATES fuzzed)
  foreach(library IN LISTS fuzzed)
    alembria_coverage_copy(${library})
  endforeach()
  foreach(target IN LISTS targets)
    alembria_libraries_used(${target} used)
    foreach(library IN LISTS used)
      if(library IN_LIST fuzzed)
        target_link_libraries(${target} PRIVATE ${library}_coverage)
      endif()
    endforeach()
  endforeach()
endfunction()

# alembria_coverage_copy(lib): lib_coverage, objects of lib's own sources built as lib builds them, with
# libFuzzer's coverage added; it links, and passes on, what lib does (so the imported libraries lib links
# are global ones: pkg_check_modules(... GLOBAL)). The copy's files are compiled a few at a time as one, as
# the headers they share then are read and their code generated once; a file with a file-local name that
# another file of its library defines too is marked SKIP_UNITY_BUILD_INCLUSION in this folder's scope
# (set_source_files_properties(... DIRECTORY ${PROJECT_SOURCE_DIR} ...) beside its library).
function(alembria_coverage_copy library)
  alembria_sources_of(${library} sources)
  add_library(${library}_coverage OBJECT EXCLUDE_FROM_ALL ${sources})
  set_target_properties(${library}_coverage PROPERTIES UNITY_BUILD ON)
  # A generated source stays a compile of its own: ninja knows its rule only as a direct input.
  set(generated ${sources})
  list(FILTER generated INCLUDE REGEX "^${CMAKE_BINARY_DIR}/")
  if(generated)
    set_source_files_properties(${generated} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_LIBRARIES
                   INTERFACE_COMPILE_DEFINITIONS INTERFACE_INCLUDE_DIRECTORIES INTERFACE_LINK_LIBRARIES)
    get_target_property(value ${library} ${property})
    if(NOT value)
      set(value "")
    endif()
    set_target_properties(${library}_coverage PROPERTIES ${property} "${value}")
  endforeach()
  target_compile_options(${library}_coverage PRIVATE -fsanitize=fuzzer-no-link)
  # The coverage changes what the standard headers compile to: the copies share a header of their own.
  get_target_property(shared ${library} PRECOMPILE_HEADERS_REUSE_FROM)
  if(shared)
    if(NOT TARGET alembria_std_headers_coverage)
      alembria_std_headers_target(alembria_std_headers_coverage -fsanitize=fuzzer-no-link)
    endif()
    target_precompile_headers(${library}_coverage REUSE_FROM alembria_std_headers_coverage)
  endif()
endfunction()

# alembria_libraries_used(target out): the project's libraries target links, directly or through others.
function(alembria_libraries_used target out)
  set(used)
  get_target_property(pending ${target} LINK_LIBRARIES)
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET ${item} OR item IN_LIST used)
      continue()
    endif()
    list(APPEND used ${item})
    get_target_property(deps ${item} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${used} PARENT_SCOPE)
endfunction()
