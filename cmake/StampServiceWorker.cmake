# cmake -DINPUT=sw.js -DOUTPUT=FILE "-DFILES=A|B|..." -P StampServiceWorker.cmake
# writes the service worker with @SITE_VERSION@ replaced by a digest of the site's files, so that
# every change of the site makes a new worker, which keeps the new files in a cache of its own.
string(REPLACE "|" ";" files "${FILES}")
set(digests "")
foreach(file ${files})
    file(SHA256 ${file} digest)
    string(APPEND digests ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${INPUT} script)
string(REPLACE "@SITE_VERSION@" ${version} script "${script}")
file(WRITE ${OUTPUT} "${script}")
