// SPDX-License-Identifier: MIT
// fsync on the web page: flushing drive C:'s directory, the last step of every save, waits
// until the page's script has stored what changed in the browser (page/nodeapp-drive.js),
// and returns its error number when that fails, so that the save fails as on a full disk.
// Other files have nothing to flush: their bytes are stored with the directory.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS', '$FS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (error) {
      if (error instanceof FS.ErrnoError) return error.errno;
      throw error;
    }
    if (!FS.isDir(stream.node.mode)) return 0;
    return Asyncify.handleSleep(function(wakeUp) {
      nodeappDrive.sync(stream.path, wakeUp);
    });
  },
});
