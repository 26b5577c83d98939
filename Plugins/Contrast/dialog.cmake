# The Contrast dialog: the controller joins the plug-in's sources. Included from CMakeLists.txt
# after contrast_sources is set.
list(APPEND contrast_sources ${CMAKE_CURRENT_LIST_DIR}/Source/PContrastController.cpp)
set(contrast_dialog_resources ${CMAKE_CURRENT_LIST_DIR}/Resources/Contrast.ui ${QL_ABOUT_LAYOUT})

if(BUILD_TESTING)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  # In-process: the layouts sit in Resources/ beside the test program, where the framework looks.
  foreach(res ${contrast_dialog_resources})
    get_filename_component(res_name ${res} NAME)
    configure_file(${res} ${CMAKE_CURRENT_BINARY_DIR}/tests/Resources/${res_name} COPYONLY)
  endforeach()
  ql_add_gtest(contrast_dialog_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ContrastDialogTest.cpp
    LIBS ContrastFilter PluginTestKit qlhost_core Qt6::Test)
  set_target_properties(contrast_dialog_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tests)

  # The bundle as the host loads it, and the qlhost command.
  ql_add_gtest(contrast_dialog_bundle_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ContrastDialogBundleTest.cpp
    LIBS qlhost_core Toolkit Qt6::Test)
  target_compile_definitions(contrast_dialog_bundle_test PRIVATE
    QLHOST_PATH="$<TARGET_FILE:qlhost>" QL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(contrast_dialog_bundle_test Contrast qlhost)
endif()
