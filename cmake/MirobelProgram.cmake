# mirobel_program(NAME DIR): one program of the program folder, built from every source
# under DIR into ${MIROBEL_PROGRAM_DIR}.
function(mirobel_program name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE platform)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIROBEL_PROGRAM_DIR})
endfunction()

# mirobel_tool(NAME SOURCES...): a developer tool in ${MIROBEL_TOOLS_DIR}.
function(mirobel_tool name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE platform)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIROBEL_TOOLS_DIR})
    set_property(GLOBAL APPEND PROPERTY MIROBEL_TOOL_TARGETS ${name})
endfunction()
