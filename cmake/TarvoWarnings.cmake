# Warnings every target of the project is built with.
function(tarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wformat=2 -Werror=format-security)
endfunction()
