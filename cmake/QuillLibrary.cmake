# quill_library(<name> [UI] DEPS <targets...>)
# One library per src/ folder, made of the .cpp files of that folder (not of
# its subfolders). Logic libraries must not link QtWidgets: only a library
# declared UI (the ui/ subfolders) may.
function(quill_library name)
  cmake_parse_arguments(QL "UI" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${QL_DEPS})
    if(QL_UI)
      target_link_libraries(${name} PUBLIC Qt6::Widgets)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${QL_DEPS})
    if(QL_UI)
      target_link_libraries(${name} INTERFACE Qt6::Widgets)
    endif()
  endif()
endfunction()

# quill_test(<folder-name> DEPS <targets...>): one test binary per tests/ folder.
function(quill_test name)
  cmake_parse_arguments(QT "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  target_link_libraries(test_${name} PRIVATE ${QT_DEPS} test_support GTest::gmock GTest::gtest)
  add_dependencies(test_${name} quill_resources)
  # Every test prints Qt strings readably when a check fails.
  target_compile_options(test_${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h)
  # Qt's own checks of its inline code (a slice or an index out of range)
  # stay on in the tests, as in the fuzz build: a test that misuses Qt ends
  # with Qt's message instead of reading past its data.
  target_compile_definitions(test_${name} PRIVATE QT_FORCE_ASSERTS)
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
