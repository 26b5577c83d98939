# ql_filter_key_list(<Name>)
# Writes the "keys" of the filter's parameter rows (with what each enumeration value stands for and
# the unit of a scaled integer) into its built bundle's Info.json, after checking
# that the "modes" of its source Info.json are the modes its pixel path accepts (the build fails
# otherwise). The source Info.json stays as written. With tests, every row with its field's place
# goes to ${QL_ROWS_DIR}/<Name>.rows.json for the contract suite. Called from the filter's folder
# once its bundle target <Name> exists.
set(QL_ROWS_DIR ${CMAKE_BINARY_DIR}/filter-rows)

# `filters`: every filter's bundle with its key list, without the tests and benchmarks.
add_custom_target(filters)

function(ql_filter_key_list name)
  find_package(nlohmann_json 3 REQUIRED)
  set(tool ${name}KeyList)
  add_executable(${tool} ${PROJECT_SOURCE_DIR}/PluginsCommon/ParameterRowsKeyList/KeyList.cpp)
  target_compile_definitions(${tool} PRIVATE
    QL_FILTER_PARAMETERS="Plugins/${name}/Source/${name}Parameters.h")
  target_include_directories(${tool} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${tool} PRIVATE HostAPI nlohmann_json::nlohmann_json)

  # Runs at every build: configuring copies the source Info.json over the bundle's again. The tool
  # leaves an unchanged file alone.
  set(info ${QL_BUNDLE_DIR}/${name}.plugin/Info.json)
  set(rows)
  if(BUILD_TESTING)
    set(rows ${QL_ROWS_DIR}/${name}.rows.json)
    file(MAKE_DIRECTORY ${QL_ROWS_DIR})
  endif()
  add_custom_target(${name}Keys ALL
    COMMAND ${tool} ${CMAKE_CURRENT_SOURCE_DIR}/Info.json ${info} ${rows}
    DEPENDS ${tool}
    COMMENT "Listing the keys of ${name} in its bundle's Info.json"
    VERBATIM)
  add_dependencies(${name}Keys ${name})
  add_dependencies(filters ${name}Keys)
endfunction()
