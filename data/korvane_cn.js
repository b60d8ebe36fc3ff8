// KORVANE built-in station catalog
window.KORVANE_CN = [];
