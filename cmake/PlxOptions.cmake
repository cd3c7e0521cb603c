# Compiler settings shared by every target of the project.
add_library(plx_options INTERFACE)
target_compile_options(plx_options INTERFACE
  -Wall -Wextra
  $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-class-memaccess>)
if(PLX_SANITIZE)
  target_compile_options(plx_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(plx_options INTERFACE -fsanitize=address,undefined)
endif()

# Links the whole engine library, so that no static registration object is dropped.
function(plx_link_engine target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,plxengine>" plx_options)
endfunction()
