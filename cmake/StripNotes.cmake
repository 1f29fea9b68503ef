# Run by cpack between installing into its staging folder and packing: drops the compiler's
# .comment section from every ELF file, as Debian's own packaging does (dh_strip); CPack's strip
# leaves it in.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND objcopy --remove-section=.comment "${path}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
