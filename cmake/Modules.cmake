# One static library per module folder, built from every .cpp in it.
# Usage: roadgame_module(<name> DEPS <libraries...>)
function(roadgame_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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
