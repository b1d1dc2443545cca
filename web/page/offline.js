// From a web host, the site's copy of the page (make site) names its
// manifest, and its service worker beside it keeps the site for offline use.
// The single file names none: opened from a file or served alone, it
// registers nothing.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) &&
    document.querySelector('link[rel="manifest"]')) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').catch(function (error) {
      console.warn('The page cannot be kept for offline use: ' + error.message);
    });
  });
}
