// The floor the game's start-up is measured against: a 612 x 510 canvas filled green.
const context = document.getElementById('AreaImage').getContext('2d');
context.fillStyle = 'rgb(0, 128, 0)';
context.fillRect(0, 0, 612, 510);
