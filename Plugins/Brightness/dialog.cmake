# The Brightness dialog: the controller joins the plug-in's sources, and the dialog methods later
# tonal and colour controllers share are their own library. Included from CMakeLists.txt after
# brightness_sources is set.
add_library(TonalControllerShared STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Source/PTonalController.cpp ${CMAKE_CURRENT_LIST_DIR}/Source/PTonalController.h)
target_link_libraries(TonalControllerShared PUBLIC PluginsCommonCocoa)
target_include_directories(TonalControllerShared PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(TonalControllerShared PROPERTIES
  POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

ql_filter_dialog(Brightness)
