# Every target of the project compiles with the same strict warnings, and warnings are errors.
function(set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
    -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough -Wcast-align)
  # g++ 12 at -O3 takes the std::string code it inlines for "text" + a string, or a short text
  # assigned after an erase, for overlapping copies (GCC bugs 105329 and 105651): the warning
  # names lines of libstdc++, not of this project, and comes and goes with inlining.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
