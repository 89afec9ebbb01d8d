# cmake -DINPUT=sw.js -DOUTPUT=FILE -DVERSION=X.Y.Z "-DFILES=A|B|..." -P StampServiceWorker.cmake
# writes the service worker with @VERSION@ replaced by the project's version, @SITE_DIGEST@ by a
# digest of the site's files, and @SITE_FILES@ by their names, so that every change of the site
# makes a new worker, which keeps the new files in a cache of its own.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" files "${FILES}")
set(digests "")
set(names "")
foreach(file ${files})
    file(SHA256 ${file} digest)
    string(APPEND digests ${digest})
    get_filename_component(name ${file} NAME)
    list(APPEND names "\"${name}\"")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 digest)
list(JOIN names ", " names)
file(READ ${INPUT} script)
string(REPLACE "@VERSION@" ${VERSION} script "${script}")
string(REPLACE "@SITE_DIGEST@" ${digest} script "${script}")
string(REPLACE "@SITE_FILES@" "${names}" script "${script}")
file(WRITE ${OUTPUT} "${script}")
