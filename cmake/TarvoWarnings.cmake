# Warnings every target of the project is built with.
function(tarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wformat=2 -Werror=format-security)
  if(TARVO_SANITIZE OR TARVO_TSAN)
    # The sanitizers' instrumentation makes g++ report uninitialised values that
    # are not (inside std::function and std::regex); the optimised build keeps the check.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
