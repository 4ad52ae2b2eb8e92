#!/bin/sh
# run-in-own-folders.sh FOLDER PROGRAM [ARGUMENT...]
# Runs one test in folders of its own: FOLDER is emptied and made again, and
# the home, data, config, cache, pictures, documents, temporary and runtime
# folders the program sees all lie inside it, and TARVO_TEST_OWN_FOLDERS names
# it (a test program started without it makes such folders itself). So
# nothing a test does reaches the user's own folders, and no test sees what an
# earlier run left.
set -eu
folder=$1
shift
case "$folder" in
    */test-tmp/?*) ;;
    *) echo "run-in-own-folders.sh: refusing the folder $folder (not below a test-tmp folder)" >&2; exit 2 ;;
esac
rm -rf "$folder"
mkdir -p "$folder"
chmod 700 "$folder"
for sub in home data config cache pictures documents tmp run; do
    mkdir -p "$folder/$sub"
done
chmod 700 "$folder/run"
HOME=$folder/home
XDG_DATA_HOME=$folder/data
XDG_CONFIG_HOME=$folder/config
XDG_CACHE_HOME=$folder/cache
XDG_PICTURES_DIR=$folder/pictures
XDG_DOCUMENTS_DIR=$folder/documents
TMPDIR=$folder/tmp
XDG_RUNTIME_DIR=$folder/run
TARVO_TEST_OWN_FOLDERS=$folder
export TARVO_TEST_OWN_FOLDERS HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_PICTURES_DIR XDG_DOCUMENTS_DIR TMPDIR XDG_RUNTIME_DIR
exec "$@"
