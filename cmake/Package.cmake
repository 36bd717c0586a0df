# The Debian package of the whole suite (make package, or cpack -G DEB in a
# build folder). Library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The kelvane team")
set(CPACK_PACKAGE_CONTACT "The kelvane team <team@kelvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor, MML compiler and extractor for Tinkerloom records")
# CPack puts the summary first and indents these lines itself; an empty line
# becomes the paragraph mark " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "kelvane opens, checks, edits and saves the record files (.ruv) of the
handheld game Tinkerloom: the texts of every record, a Game's background
and object frames, a Manga's panels. tonarcs compiles a score in Music
Macro Language into a Record file; delvek writes every record of a pack or
save file as its own file.

The package registers the record file type, draws thumbnails of records
for file managers and checks records from scripts (kelvane --check).")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Directory modes must not follow the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
