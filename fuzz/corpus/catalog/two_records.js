/* 内置中国电台目录（离线兜底，启动时立即渲染） */
window.KORVANE_CN = [{"id":"0f3c","name":"北京新闻","url":"http://x/a.mp3","urlResolved":"http://x/a.mp3","tags":["news","talk"],"country":"China","cc":"CN","state":"Beijing","codec":"MP3","bitrate":128,"hls":false,"votes":17379,"custom":false},["b","n","https://y/live.m3u8","",[],"","AAC",64,true,-3]];
