# ql_add_plugin(<Name> SOURCES ... [LIBS ...] [RESOURCES files...] INFO Info.json [NO_INSTALL|TEST_ONLY])
# Builds <Name>.plugin/ in the bundle directory: <Name>.so exporting only PluginMain, Resources/,
# Info.json. The framework is linked statically so each bundle keeps its own statics. TEST_ONLY
# bundles go to the test bundle directory and are never installed.
function(ql_add_plugin name)
  cmake_parse_arguments(P "NO_INSTALL;TEST_ONLY" "INFO" "SOURCES;LIBS;RESOURCES" ${ARGN})
  set(bundle ${QL_BUNDLE_DIR}/${name}.plugin)
  if(P_TEST_ONLY)
    set(bundle ${QL_TEST_BUNDLE_DIR}/${name}.plugin)
    set(P_NO_INSTALL ON)
    file(REMOVE_RECURSE ${QL_BUNDLE_DIR}/${name}.plugin) # where older builds put it
  endif()
  add_library(${name} MODULE ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # PluginMain lives in the framework archive: pull it in and keep it the one export.
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--undefined=PluginMain)
  if(P_INFO)
    configure_file(${P_INFO} ${bundle}/Info.json COPYONLY)
  endif()
  foreach(res ${P_RESOURCES})
    get_filename_component(res_name ${res} NAME)
    configure_file(${res} ${bundle}/Resources/${res_name} COPYONLY)
  endforeach()
  if(NOT P_NO_INSTALL)
    install(DIRECTORY ${bundle} DESTINATION lib/qlhost/plug-ins USE_SOURCE_PERMISSIONS)
  endif()
endfunction()
