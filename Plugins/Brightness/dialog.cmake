# The Brightness dialog: the controller joins the plug-in's sources, and the dialog methods later
# tonal and colour controllers share are their own library. Included from CMakeLists.txt after
# brightness_sources is set.
add_library(TonalControllerShared STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Source/PTonalController.cpp ${CMAKE_CURRENT_LIST_DIR}/Source/PTonalController.h)
target_link_libraries(TonalControllerShared PUBLIC PluginsCommonCocoa)
target_include_directories(TonalControllerShared PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(TonalControllerShared PROPERTIES
  POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

list(APPEND brightness_sources ${CMAKE_CURRENT_LIST_DIR}/Source/PBrightnessController.cpp)
set(brightness_dialog_resources ${CMAKE_CURRENT_LIST_DIR}/Resources/Brightness.ui ${QL_ABOUT_LAYOUT})

if(BUILD_TESTING)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  # In-process: the layouts sit in Resources/ beside the test program, where the framework looks.
  foreach(res ${brightness_dialog_resources})
    get_filename_component(res_name ${res} NAME)
    configure_file(${res} ${CMAKE_CURRENT_BINARY_DIR}/tests/Resources/${res_name} COPYONLY)
  endforeach()
  ql_add_gtest(brightness_dialog_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/BrightnessDialogTest.cpp
    LIBS BrightnessFilter qlhost_core Qt6::Test)
  set_target_properties(brightness_dialog_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tests)

  # The bundle as the host loads it, and the qlhost command.
  ql_add_gtest(brightness_dialog_bundle_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/BrightnessDialogBundleTest.cpp
    LIBS qlhost_core Toolkit Qt6::Test)
  target_compile_definitions(brightness_dialog_bundle_test PRIVATE
    QLHOST_PATH="$<TARGET_FILE:qlhost>" QL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(brightness_dialog_bundle_test Brightness qlhost)
endif()
