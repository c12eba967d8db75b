# A batch input file for the output comparison of verify_outputs.sh: n records
# of the given pair (1-6) over the ranges of the ocean and beyond, with
# missing values, empty fields, text and out-of-range numbers, samples whose
# computation fails (salinity 0 or below, temperatures whose exponentials
# overflow, pair 5 without solution), quoted IDs, tabs, blank-separated
# numbers and both line ends. Deterministic for a given seed.
#
# Usage: awk -v n=N -v pair=P -v seed=S -f gen_mixed_input.awk > file
function pick(list,    parts, k) {
  k = split(list, parts, "|")
  return parts[1 + int(rand() * k)]
}
function num(lo, hi, places) { return sprintf("%." places "f", lo + (hi - lo) * rand()) }
function given(kind) {
  if (kind == "ta") return num(2100, 2500, 1)
  if (kind == "tc") return num(1850, 2300, 1)
  if (kind == "ph") return num(7.2, 8.6, 4)
  return num(150, 1500, 1)  # fCO2 or pCO2
}
# A field of an unusual kind, or the ordinary value.
function odd(ordinary) {
  if (rand() >= 0.06) return ordinary
  return pick("-9|-9|-9||abc|1e39|-1|0|1e30|3.40282347E+38|  12  |&H1F|1D2|-0|.5|1e-30|99999|-9.0|-9.00001")
}
BEGIN {
  srand(seed)
  split("ta tc|ta ph|ta gas|tc ph|tc gas|ph gas", pairs, "|")
  split(pairs[pair], kinds, " ")
  printf "Station, S, TP, TSi, T, P, Tout, Pout, G1, G2\r\n"
  for (i = 1; i <= n; i++) {
    f[1] = odd(num(0, 40, 3))
    if (rand() < 0.02) f[1] = pick("0|-5|0.1|45|60")
    f[2] = odd(num(0, 3, 2))
    f[3] = odd(num(0, 150, 1))
    f[4] = odd(num(-2, 35, 2))
    if (rand() < 0.01) f[4] = pick("400|-273.15|-300|1000|100")
    f[5] = odd(num(0, 6000, 0))
    if (rand() < 0.01) f[5] = pick("1e7|-5000|100000")
    f[6] = odd(num(-2, 35, 2))
    f[7] = odd(num(0, 6000, 0))
    f[8] = odd(given(kinds[1]))
    f[9] = odd(given(kinds[2]))
    if (kinds[2] == "gas" && rand() < 0.02) f[9] = pick("80000|1e6|0")
    if (rand() < 0.01) f[8] = pick("0|1e20|-2000|14|1")
    r = rand()
    if (r < 0.05) id = "\"St, " i "\""
    else if (r < 0.08) id = "Cast " i " "
    else if (r < 0.09) id = ""
    else id = "\"S" i "\""
    sep = pick(", |, |, |,|\t| ")
    eol = rand() < 0.9 ? "\r\n" : "\n"
    line = id (sep == " " ? ", " : sep) f[1]
    for (k = 2; k <= 9; k++) line = line (f[k] == "" && sep == " " ? ", " : sep) f[k]
    printf "%s%s", line, eol
  }
  if (seed % 2 == 0) printf "\r\n\r\n"
}
