# ql_add_filter(<Name> SOURCES files... [USES libs...] [NO_DIALOG] [LAYOUT <layout>]
#               [TESTS files...] [DIALOG_TESTS files...] [RESOURCES files...])
# One filter folder, Plugins/<Name>/: the bundle <Name>.plugin from the files of Source/ given in
# SOURCES, its Info.json, the files of Resources/ given in RESOURCES (cursor images, say), and
# (unless NO_DIALOG) its dialog: Source/P<Name>Controller.cpp,
# Source/P<Name>Dialog.cpp (the controller's constructor) and Resources/<Name>.ui (or <layout>.ui,
# the name the controller loads). A filter without a
# dialog links the headless glue instead. USES names the shared libraries the filter's own code
# calls; a library's dialog half, <Lib>Dialog where it exists, joins the dialog build.
#
# With tests, <lower>_test runs the files of tests/ given in TESTS (headless: the filter's code in
# the program, the bundle loaded through the host library, the qlhost command) and
# <lower>_dialog_test those in DIALOG_TESTS (the dialog in-process and through the bundle).
function(ql_add_filter name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_DIALOG" "LAYOUT" "SOURCES;USES;TESTS;DIALOG_TESTS;RESOURCES")
  # The dialog's layout is named after the filter unless LAYOUT names it.
  if(NOT arg_LAYOUT)
    set(arg_LAYOUT ${name})
  endif()
  string(TOLOWER ${name} lower)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(file ${arg_SOURCES} Info.json)
    if(NOT EXISTS ${dir}/Source/${file} AND NOT EXISTS ${dir}/${file})
      message(FATAL_ERROR "${name}: no ${file} in ${dir}")
    endif()
  endforeach()
  list(TRANSFORM arg_SOURCES PREPEND ${dir}/Source/)

  # The filter's own code, compiled once for the bundle and the test programs.
  add_library(${name}Filter OBJECT ${arg_SOURCES})
  target_link_libraries(${name}Filter PUBLIC ${arg_USES} PluginsCommon)
  set_target_properties(${name}Filter PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set(objects $<TARGET_OBJECTS:${name}Filter>)

  if(arg_NO_DIALOG)
    set(libs ${arg_USES} PluginsCommon PluginsCommonHeadless)
  else()
    set(dialog_libs)
    foreach(lib ${arg_USES})
      if(TARGET ${lib}Dialog)
        list(APPEND dialog_libs ${lib}Dialog)
      endif()
    endforeach()
    add_library(${name}Dialog OBJECT ${dir}/Source/P${name}Controller.cpp ${dir}/Source/P${name}Dialog.cpp)
    target_link_libraries(${name}Dialog PUBLIC ${dialog_libs} ${arg_USES} PluginsCommonCocoa PluginsCommon)
    set_target_properties(${name}Dialog PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    list(APPEND objects $<TARGET_OBJECTS:${name}Dialog>)
    set(libs ${dialog_libs} ${arg_USES} PluginsCommonCocoa PluginsCommon)
    set(resources ${dir}/Resources/${arg_LAYOUT}.ui ${QL_DIALOG_FRAME_LAYOUT} ${QL_ABOUT_LAYOUT})
  endif()
  foreach(file ${arg_RESOURCES})
    list(APPEND resources ${dir}/Resources/${file})
  endforeach()

  ql_add_plugin(${name}
    SOURCES ${objects}
    LIBS ${libs}
    RESOURCES ${resources}
    INFO ${dir}/Info.json)
  if(COMMAND ql_filter_key_list)
    ql_filter_key_list(${name})
  endif()

  if(BUILD_TESTING)
    ql_filter_tests(${name} ${lower} "${arg_USES}" "${arg_TESTS}" "${arg_DIALOG_TESTS}" "${resources}")
  endif()
endfunction()

function(ql_filter_tests name lower uses tests dialog_tests resources)
  set(tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/tests)
  if(tests)
    list(TRANSFORM tests PREPEND ${tests_dir}/)
    ql_add_gtest(${lower}_test
      SOURCES ${tests}
      LIBS ${name}Filter ContractRows PluginTestKit qlhost_core ${uses} PluginsCommon PluginsCommonHeadless
      LABELS threads)
    target_compile_definitions(${lower}_test PRIVATE QLHOST_PATH="$<TARGET_FILE:qlhost>")
    set_target_properties(${lower}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out_dir})
    add_dependencies(${lower}_test ${name} qlhost)
    # The contract's row files come from the key-list step.
    if(TARGET ${name}Keys)
      add_dependencies(${lower}_test ${name}Keys)
    endif()
  endif()
  if(dialog_tests AND TARGET ${name}Dialog)
    find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
    # The framework looks for the layouts in Resources/ beside the program.
    foreach(res ${resources})
      get_filename_component(res_name ${res} NAME)
      configure_file(${res} ${out_dir}/Resources/${res_name} COPYONLY)
    endforeach()
    list(TRANSFORM dialog_tests PREPEND ${tests_dir}/)
    ql_add_gtest(${lower}_dialog_test
      SOURCES ${dialog_tests}
      LIBS ${name}Dialog ${name}Filter PluginDialogKit PluginTestKit qlhost_core Qt6::Test)
    set_target_properties(${lower}_dialog_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out_dir})
    add_dependencies(${lower}_dialog_test ${name} qlhost)
  endif()
endfunction()
