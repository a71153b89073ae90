my $minutes = @N@;
my $big = 4503599627370496.0;
my ($m, $h, $d, $days, $month, $x, $k, $cloud, $wind) = (0, 0, 120, 0, 0, 0, 0, 0, 0);
my ($sd, $season, $tod, $dh, $out, $rise, $set, $sun, $light) = (0, 0, 0, 0, 0, 0, 0, 0, 0);
my ($t, $hum, $co2, $soil) = (18, 60, 420, 60);
my ($heater, $vent, $fan, $mist, $shade, $lamp, $on) = (0, 0, 0, 0, 0, 0, 0);
my ($heated, $vented, $fanned, $misted, $watered, $shaded, $lit) = (0, 0, 0, 0, 0, 0, 0);
my ($frost, $alarms, $comfort, $i, $hours) = (0, 0, 0, 0, 0);
while ($i < $minutes) {
  if ($m == 0) {
    $x = ($days * 37 + $h * 11) / 17;
    $k = $x + $big - $big;
    if ($k > $x) { $k = $k - 1; }
    $cloud = $x - $k;
    $x = ($days * 23 + $h * 7) / 13;
    $k = $x + $big - $big;
    if ($k > $x) { $k = $k - 1; }
    $wind = ($x - $k) * 12;
  }
  $sd = $d - 196;
  if ($sd < 0) { $sd = -$sd; }
  $season = 14 - $sd * 0.09;
  $tod = $h + $m / 60;
  $dh = $tod - 15;
  if ($dh < 0) { $dh = -$dh; }
  if ($dh > 12) { $dh = 24 - $dh; }
  $out = $season + 6 - $dh * 0.9 - $cloud * 2;
  $rise = 4.5 + $sd * 0.018;
  $set = 21.5 - $sd * 0.018;
  $sun = ($tod - $rise) * ($set - $tod);
  if ($sun < 0) { $sun = 0; }
  $light = $sun * 14 * (1 - $cloud * 0.75);

  $t = $t + ($out - $t) * 0.004 + $light * 0.0004 - $shade * $light * 0.0002 + $heater * 0.06 + $lamp * 0.005 - $vent * ($t - $out) * 0.02 - $fan * 0.01 - $mist * 0.01;
  $hum = $hum + (55 - $hum) * 0.01 + $mist * 0.6 - $vent * 0.3 + ($t - 22) * 0.01;
  $co2 = $co2 + 1 - $light * 0.0012 - ($co2 - 420) * 0.002 - $vent * ($co2 - 420) * 0.05;
  $soil = $soil - 0.004 - $light * 0.00002 - $t * 0.0003;
  if ($hum > 100) { $hum = 100; }
  if ($co2 < 410) { $co2 = 410; }

  $on = 0;
  if ($t < 13 || ($heater == 1 && $t < 16 && !($vent == 1)) || ($out < 0 && $t < 17)) {
    $on = 1;
    $heated = $heated + 1;
  }
  $heater = $on;
  $on = 0;
  if ((($t > 27 || ($hum > 85 && $t > 18)) && !($out < 5 || $wind > 9)) || $co2 > 1400) {
    $on = 1;
    $vented = $vented + 1;
  }
  $vent = $on;
  $on = 0;
  if (($vent == 1 && ($t > 29 || $hum > 90)) || (!($vent == 1) && $t > 25 && !($hum < 50))) {
    $on = 1;
    $fanned = $fanned + 1;
  }
  $fan = $on;
  $on = 0;
  if ($hum < 45 && $t > 22 && !($vent == 1 && $wind > 5) && $light > 200) {
    $on = 1;
    $misted = $misted + 1;
  }
  $mist = $on;
  if ($soil < 30 && (($h > 5 && $h < 9) || ($h > 18 && $h < 21)) && !($t > 30)) {
    $soil = $soil + 35;
    $watered = $watered + 1;
  }
  $on = 0;
  if (($light > 700 && ($t > 24 || !($h < 11 || $h > 15))) || $light > 900) {
    $on = 1;
    $shaded = $shaded + 1;
  }
  $shade = $on;
  $on = 0;
  if ($light < 150 && $h > 5 && $h < 22 && !($d > 90 && $d < 270)) {
    $on = 1;
    $lit = $lit + 1;
  }
  $lamp = $on;
  if ($out < 1 && ($h < 8 || $h > 20) && !($cloud > 0.6 || $wind > 6)) { $frost = $frost + 1; }
  if ($t > 33 || $t < 8 || ($hum > 95 && !($vent == 1)) || $co2 > 1800) { $alarms = $alarms + 1; }
  if (!($t < 18 || $t > 26) && !($hum < 50 || $hum > 80) && $co2 < 1000) { $comfort = $comfort + 1; }

  $i = $i + 1;
  $m = $m + 1;
  if ($m == 60) {
    $m = 0;
    $h = $h + 1;
    if ($h == 24) {
      $h = 0;
      $d = $d + 1;
      if ($d == 365) { $d = 0; }
      $days = $days + 1;
      $month = $month + 1;
      if ($month == 30) {
        printf("day %g inside %g C %g %% %g ppm soil %g %% heat %g vent %g fan %g mist %g water %g shade %g lamp %g\n",
               $days, $t, $hum, $co2, $soil, $heated, $vented, $fanned, $misted, $watered, $shaded, $lit);
        $month = 0;
      }
    }
  }
}
$hours = $i / 60;
printf("total %g days, %g hours: %g frost minutes, %g alarms, %g comfortable minutes\n",
       $days, $hours, $frost, $alarms, $comfort);
$hours = $heated / 60;
printf("heater %g h\n", $hours);
$hours = $vented / 60;
printf("vents %g h\n", $hours);
$hours = $fanned / 60;
printf("fans %g h\n", $hours);
$hours = $misted / 60;
printf("misting %g h\n", $hours);
printf("watering %g times\n", $watered);
$hours = $shaded / 60;
printf("shade %g h\n", $hours);
$hours = $lit / 60;
printf("lamps %g h\n", $hours);
