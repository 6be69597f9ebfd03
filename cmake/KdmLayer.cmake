# kdm_layer(<name> [WINDOWS] [DEPS <targets...>])
# One static library per folder of src/, made of every .cpp below it, so a
# layer only reaches the layers it names (the build enforces the direction).
# WINDOWS marks a window family: the desktop program links every one of them
# and tests/<name>/ becomes its test program.
function(kdm_layer name)
  cmake_parse_arguments(ARG "WINDOWS" "" "DEPS" ${ARGN})
  if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    message(FATAL_ERROR "kdm_layer(${name}): there is no folder ${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  endif()
  set_property(GLOBAL APPEND PROPERTY KDM_LAYERS ${name})
  if(ARG_WINDOWS)
    set_property(GLOBAL APPEND PROPERTY KDM_WINDOW_LAYERS ${name})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc)
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|qrc)$|\\.h$")
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kdm_test(<name> <folder> [QT] [DEPS <targets...>])
# One test program per folder of tests/, registered with CTest as one test.
# QT tests use the shared main that creates a QApplication (run offscreen).
function(kdm_test name folder)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE kdm_test_business)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE kdm_test_qtmain ${ARG_DEPS})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${ARG_DEPS})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    KDM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KDM_BINARY_DIR="${PROJECT_BINARY_DIR}"
    KDM_SHARED_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
