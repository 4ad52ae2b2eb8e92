# Warnings every target of the project is built with.
function(tarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wformat=2 -Werror=format-security)
  # A member that means to override but does not (another signature, a missing
  # const) and one that hides a base class's virtual of the same name.
  target_compile_options(${target} PRIVATE -Woverloaded-virtual -Wsuggest-override
                         $<$<CXX_COMPILER_ID:Clang>:-Winconsistent-missing-override>)
  if(TARVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TARVO_SANITIZE OR TARVO_TSAN)
    # The sanitizers' instrumentation makes g++ report uninitialised values that
    # are not (inside std::function and std::regex); the optimised build keeps the check.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
