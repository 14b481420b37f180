# zsh_complete.zsh FPATH_DIR WORKING_DIR OUT_FILE TYPED: types TYPED and a Tab
# into an interactive zsh on a pseudo-terminal (zpty), with the completions
# of FPATH_DIR, and writes the command line as completion left it to
# OUT_FILE. The zsh started is ended on every path.
emulate -L zsh
zmodload zsh/zpty || exit 3
local dir=$1 work=$2 out=$3 typed=$4
zpty -b shell "env -i HOME=$work TERM=dumb PATH=${(q)PATH} zsh -f -i" || exit 3
{
  zpty -w shell "fpath=(${(q)dir} \$fpath); autoload -U compinit; compinit -u -D; cd ${(q)work}"
  zpty -w shell "reveal() { print -r -- \"\$BUFFER\" >| ${(q)out}; }; zle -N reveal; bindkey '^T' reveal"
  zpty -w shell "print READY"
  local line
  zpty -r shell line '*READY*' || exit 4
  zpty -n -w shell "$typed"$'\t'
  sleep 0.3
  zpty -n -w shell $'\x14'
  local tries=50
  while [[ ! -s $out ]] && (( tries-- > 0 )); do sleep 0.1; done
} always {
  zpty -d shell
}
[[ -s $out ]]
