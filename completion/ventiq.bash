# bash completion for ventiq: the commands, their options and the values the
# options take. Installed as share/bash-completion/completions/ventiq.
_ventiq() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }
  local common="--pair --root --constants --kso4 --scale --boron --kf --solver --uncertainty --budget --u-ta --u-tc --u-ph --u-fco2 --u-pco2 --u-co2 --u-hco3 --u-co3 --u-sal --u-t --u-tp --u-tsi --u-constants --help"
  local batch="$common --pco2 -o --output --header-lines --id-fields --missing --no-flag --title --format --crlf --strict -j --jobs -q --quiet --range-warnings --no-range-warnings"
  local table="$common --pco2 -o --output --map --quantities --delimiter --decimal-comma --provenance -j --jobs -q --quiet"
  local sample="$common --ta --tc --ph --fco2 --pco2 --co2 --hco3 --co3 --sal --tp --tsi --t-in --p-in --t-out --p-out --json --sensitivities"

  case $prev in
    --pair) COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 ta-tc ta-ph ta-fco2 tc-ph tc-fco2 ph-fco2 ta-co2 ta-hco3 ta-co3 tc-co2 tc-hco3 tc-co3 ph-co2 ph-hco3 ph-co3 fco2-hco3 fco2-co3 co2-hco3 co2-co3 hco3-co3" -- "$cur")); return ;;
    --root) COMPREPLY=($(compgen -W "high low" -- "$cur")); return ;;
    --constants) COMPREPLY=($(compgen -W "roy goyet-poisson hansson mehrbach hansson-mehrbach geosecs peng freshwater lueker millero2010 waters2014 sulpis2020" -- "$cur")); return ;;
    --boron) COMPREPLY=($(compgen -W "uppstrom lee" -- "$cur")); return ;;
    --kf) COMPREPLY=($(compgen -W "dickson-riley perez-fraga" -- "$cur")); return ;;
    --solver) COMPREPLY=($(compgen -W "bracketed classic" -- "$cur")); return ;;
    --u-constants) COMPREPLY=($(compgen -W "default none" -- "$cur")); return ;;
    --kso4) COMPREPLY=($(compgen -W "dickson khoo" -- "$cur")); return ;;
    --scale) COMPREPLY=($(compgen -W "total seawater free nbs" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "classic csv" -- "$cur")); return ;;
    --delimiter) COMPREPLY=($(compgen -W "comma tab semicolon" -- "$cur")); return ;;
    --map) COMPREPLY=($(compgen -W "sal= t= p= t_out= p_out= ta= tc= ph= fco2= pco2= tp= tsi= co2= hco3= co3=" -- "$cur")); compopt -o nospace 2>/dev/null; return ;;
    --quantities) COMPREPLY=($(compgen -W "all ta tc ph fco2 pco2 xco2 hco3 co3 co2 alk_carbonate alk_borate alk_hydroxide alk_phosphate alk_silicate revelle omega_calcite omega_aragonite ph_total ph_seawater ph_free ph_nbs fh pk1 pk2 pkw pkb t p" -- "$cur")); return ;;
    -o|--output|--provenance) COMPREPLY=($(compgen -f -- "$cur")); return ;;
  esac

  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "batch table sample --help --version" -- "$cur"))
    return
  fi
  case ${words[1]} in
    batch|table)
      if [[ $cur == -* ]]; then
        local options=$batch
        [[ ${words[1]} == table ]] && options=$table
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
      else
        COMPREPLY=($(compgen -f -- "$cur"))
      fi
      ;;
    sample) COMPREPLY=($(compgen -W "$sample" -- "$cur")) ;;
  esac
}
complete -F _ventiq ventiq
