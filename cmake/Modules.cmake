# The layers of the game's folders (cmake/layers.txt, lowest first; folders on one line are
# peers): ROADGAME_LAYER_<folder> is the line's number among the layers.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt roadgame_layer_lines)
set(roadgame_layer 0)
foreach(line IN LISTS roadgame_layer_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" folders "${line}")
  foreach(folder IN LISTS folders)
    set(ROADGAME_LAYER_${folder} ${roadgame_layer})
  endforeach()
  math(EXPR roadgame_layer "${roadgame_layer} + 1")
endforeach()

# A module may depend only on modules of lower layers; anything else stops the configuration
# with the module, the dependency and the fix.
function(roadgame_check_layers name)
  if(NOT DEFINED ROADGAME_LAYER_${name})
    message(FATAL_ERROR "Module ${name} has no layer: add its folder to cmake/layers.txt, on a line above "
                        "every module it depends on")
  endif()
  foreach(dep IN LISTS ARGN)
    if(DEFINED ROADGAME_LAYER_${dep} AND NOT ROADGAME_LAYER_${dep} LESS ROADGAME_LAYER_${name})
      message(FATAL_ERROR "Module ${name} lists ${dep} in its DEPS, but ${dep} is not on a lower line of "
                          "cmake/layers.txt; a module depends only on lower layers (move the needed part down, "
                          "or reach it through an interface the lower module owns)")
    endif()
  endforeach()
endfunction()

# One static library per module folder, built from every .cpp in it. DEPS name lower layers only.
# Usage: roadgame_module(<name> DEPS <libraries...>)
function(roadgame_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  roadgame_check_layers(${name} ${ARG_DEPS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "Module ${name} has no sources yet; skipped")
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ROADGAME_LIBRARIES ${name})
endfunction()

# Links every module library, whole, so components registered by static initialisers in their
# own .cpp files are present even when no code refers to them by name. The plain link that
# follows supplies usage requirements and the external libraries; it adds no second copy.
function(roadgame_link_all target)
  get_property(libraries GLOBAL PROPERTY ROADGAME_LIBRARIES)
  set(archives "")
  foreach(library IN LISTS libraries)
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${libraries})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${archives})
endfunction()

# One GoogleTest executable per test folder, registered with CTest.
# Usage: roadgame_test(<name> <folder>)
function(roadgame_test name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  roadgame_link_all(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ROADGAME_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ROADGAME_TEST_BINARY="$<TARGET_FILE:roadgame>")
  add_dependencies(${name} roadgame)
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endfunction()
