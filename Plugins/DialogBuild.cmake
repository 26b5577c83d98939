# A filter's dialog: its controller P<Name>Controller joins <name>_sources, its layout and the About
# layout become <name>_dialog_resources, and (with tests) the in-process dialog test is built, and
# with BUNDLE_TEST the filter's own bundle dialog test (what every dialog shows is the contract
# suite's). Extra libraries for the dialog test follow TEST_LIBS. Called from the filter's
# dialog.cmake after <name>_sources is set.
function(ql_filter_dialog name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "BUNDLE_TEST" "" "TEST_LIBS")
  string(TOLOWER ${name} lower)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(${lower}_sources ${${lower}_sources} ${dir}/Source/P${name}Controller.cpp PARENT_SCOPE)
  set(resources ${dir}/Resources/${name}.ui ${QL_ABOUT_LAYOUT})
  set(${lower}_dialog_resources ${resources} PARENT_SCOPE)
  if(NOT BUILD_TESTING)
    return()
  endif()

  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  # In-process: the layouts sit in Resources/ beside the test program, where the framework looks.
  foreach(res ${resources})
    get_filename_component(res_name ${res} NAME)
    configure_file(${res} ${CMAKE_CURRENT_BINARY_DIR}/tests/Resources/${res_name} COPYONLY)
  endforeach()
  ql_add_gtest(${lower}_dialog_test
    SOURCES ${dir}/tests/${name}DialogTest.cpp
    LIBS ${name}Filter ${arg_TEST_LIBS} qlhost_core Qt6::Test)
  set_target_properties(${lower}_dialog_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tests)

  if(NOT arg_BUNDLE_TEST)
    return()
  endif()
  # The bundle as the host loads it, and the qlhost command.
  ql_add_gtest(${lower}_dialog_bundle_test
    SOURCES ${dir}/tests/${name}DialogBundleTest.cpp
    LIBS PluginDialogKit)
  add_dependencies(${lower}_dialog_bundle_test ${name} qlhost)
endfunction()
