# The Levels dialog: the controller joins the plug-in's sources. Included from CMakeLists.txt after
# levels_sources is set.
list(APPEND levels_sources ${CMAKE_CURRENT_LIST_DIR}/Source/PLevelsController.cpp)
set(levels_dialog_resources ${CMAKE_CURRENT_LIST_DIR}/Resources/Levels.ui ${QL_ABOUT_LAYOUT})

if(BUILD_TESTING)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  # In-process: the layouts sit in Resources/ beside the test program, where the framework looks.
  foreach(res ${levels_dialog_resources})
    get_filename_component(res_name ${res} NAME)
    configure_file(${res} ${CMAKE_CURRENT_BINARY_DIR}/tests/Resources/${res_name} COPYONLY)
  endforeach()
  ql_add_gtest(levels_dialog_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/LevelsDialogTest.cpp
    LIBS LevelsFilter qlhost_core Qt6::Test)
  set_target_properties(levels_dialog_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tests)

  # The bundle as the host loads it.
  ql_add_gtest(levels_dialog_bundle_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/LevelsDialogBundleTest.cpp
    LIBS qlhost_core Toolkit Qt6::Test)
  target_compile_definitions(levels_dialog_bundle_test PRIVATE
    QLHOST_PATH="$<TARGET_FILE:qlhost>" QL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(levels_dialog_bundle_test Levels qlhost)
endif()
