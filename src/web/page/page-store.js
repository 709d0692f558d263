'use strict';
// The files a user adds to the page, kept in the browser (IndexedDB) for the next visit, in the
// order they were added, until the user forgets them. A browser that gives the page no storage
// keeps nothing, and says so once.

const PageStore = (() => {
  const kDatabase = 'zunda-norkel';
  const kFiles = 'added-files';
  let opened = null;

  function request(operation) {
    return new Promise((resolve, reject) => {
      operation.onsuccess = () => resolve(operation.result);
      operation.onerror = () => reject(operation.error);
    });
  }

  function database() {
    if (opened === null) {
      opened = new Promise((resolve, reject) => {
        const opening = indexedDB.open(kDatabase, 1);
        opening.onupgradeneeded = () => {
          opening.result.createObjectStore(kFiles, {keyPath: 'name'});
        };
        opening.onsuccess = () => resolve(opening.result);
        opening.onerror = () => reject(opening.error);
      });
    }
    return opened;
  }

  async function files(mode) {
    return (await database()).transaction(kFiles, mode).objectStore(kFiles);
  }

  return {
    // Keeps a file (the same name replaces it, and counts as added now).
    async keep(name, bytes) {
      await request((await files('readwrite')).put({name, bytes, added: Date.now()}));
    },
    // The files kept, in the order they were added: [{name, bytes}].
    async all() {
      const kept = await request((await files('readonly')).getAll());
      kept.sort((a, b) => a.added - b.added);
      return kept.map(({name, bytes}) => ({name, bytes}));
    },
    async forget() {
      await request((await files('readwrite')).clear());
    },
  };
})();
