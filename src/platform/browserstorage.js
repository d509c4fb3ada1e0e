// SPDX-License-Identifier: MIT
// Runs before main(): mounts the browser's IndexedDB on the game's working folder and reads it
// in, so that the window reads the saved love total. Only the first page of the game in a
// browser keeps the total: a second one would write its own over the first one's rounds. What
// the game must tell the player is left in Module.pellmoorStorageReadProblem (a refusal, as in
// some private windows) and Module.pellmoorStorageOtherPage.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    var folder = '/home/web_user/pellmoor';
    FS.mkdirTree(folder);
    function refused(error) {
        Module.pellmoorStorageReadProblem =
            String((error && (error.message || error.name)) || error);
    }
    try {
        FS.mount(IDBFS, {}, folder);
    } catch (error) {
        refused(error);
    }
    FS.chdir(folder);
    if (Module.pellmoorStorageReadProblem)
        return;
    addRunDependency('pellmoor-storage');
    function readIn() {
        try {
            FS.syncfs(true, function (error) {
                if (error)
                    refused(error);
                removeRunDependency('pellmoor-storage');
            });
        } catch (error) {
            refused(error);
            removeRunDependency('pellmoor-storage');
        }
    }
    if (!navigator.locks) {
        readIn();
        return;
    }
    // Held for the page's life; the browser lets it go when the page closes.
    navigator.locks.request('pellmoor-love-total', { ifAvailable: true }, function (lock) {
        Module.pellmoorStorageOtherPage = !lock;
        readIn();
        return lock ? new Promise(function () {}) : undefined;
    }).catch(readIn);
});
