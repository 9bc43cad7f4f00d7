# SPDX-License-Identifier: GPL-3.0-or-later
# Each area of src/ is one static library built from every source file in its
# folders, so adding a file needs no edit here.
#   kvr_add_library(name FOLDERS f1 f2 ... LINK dep1 dep2 ...)
function(kvr_add_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINK" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# A program from every source file in the folder of the CMakeLists.txt that
# names it, linked to the libraries given:
#   kvr_add_program(name LINK dep1 dep2 ...)
function(kvr_add_program name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
endfunction()

# One test executable per folder of tests/, registered with CTest test by test.
#   kvr_add_test_folder(name folder [RESOURCE_LOCK resource] libs...)
# Tests of folders naming the same RESOURCE_LOCK never run at the same time.
function(kvr_add_test_folder name folder)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} kvr_test_support GTest::gtest GTest::gtest_main)
  set(lock)
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       # One value per property: gtest_discover_tests drops all
                       # but the first item of a list value.
                       PROPERTIES ENVIRONMENT "TZ=Asia/Tokyo"
                                  ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
                                  ${lock})
endfunction()
