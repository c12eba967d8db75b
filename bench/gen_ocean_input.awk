# The benchmark input of batch_bench.sh and cli_bench.sh: n realistic pair-1
# samples (salinity 30-38, temperature -1.5-30 deg C, pressure 0-6000 dbar,
# TP 0-3 and TSi 0-150, TA 2150-2450 and TC 1900-2250 umol/kg-SW), one per
# line after one header line, CR LF line ends, with a fixed seed.
#
# Usage: awk -v n=N -f gen_ocean_input.awk > file
BEGIN {
  srand(20240607)
  printf "Station, S, TP, TSi, T, P, Tout, Pout, TA, TC\r\n"
  for (i = 1; i <= n; i++) {
    printf "\"S%d\", %.3f, %.2f, %.1f, %.2f, %.0f, %.2f, %.0f, %.1f, %.1f\r\n", i,
      30 + 8 * rand(), 3 * rand(), 150 * rand(), -1.5 + 31.5 * rand(), 6000 * rand(),
      -1.5 + 31.5 * rand(), 6000 * rand(), 2150 + 300 * rand(), 1900 + 350 * rand()
  }
}
