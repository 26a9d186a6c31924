# bash completion for trellisway-cli and trellisway.
#
# Commands, options and operands are read from the programs' own --help
# texts (once per shell for each command), so they follow the installed
# version. Option values: choices written as a|b|c in the help are offered as
# they are; the values the help describes in words are in the table below;
# file arguments complete file names, FILE.web only site maps and folders.

declare -gA _trellisway_help_texts

# The --help text of "PROGRAM [COMMAND]", asked for once per shell.
_trellisway_help() {
    local key="$1 ${2-}"
    if [[ -z ${_trellisway_help_texts[$key]+set} ]]; then
        if [[ -n ${2-} ]]; then
            _trellisway_help_texts[$key]=$("$1" "$2" --help 2>/dev/null)
        else
            _trellisway_help_texts[$key]=$("$1" --help 2>/dev/null)
        fi
    fi
    printf '%s\n' "${_trellisway_help_texts[$key]}"
}

# The command names listed under "Commands:".
_trellisway_commands() {
    _trellisway_help "$1" | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\)  .*/\1/p'
}

# One line per option of the help: its name, then its argument when it takes
# one (FILE, N, a|b|c ...).
_trellisway_options() {
    _trellisway_help "$1" "$2" | sed -n \
        -e 's/^ \{1,8\}\(-[-A-Za-z0-9]*\) \([A-Z][A-Za-z0-9_]*\([.:,=][A-Za-z0-9_]*\)*\)\( .*\)\{0,1\}$/\1 \2/p' \
        -e 't' \
        -e 's/^ \{1,8\}\(-[-A-Za-z0-9]*\) \([a-z0-9-]*|[a-z0-9|-]*\)\( .*\)\{0,1\}$/\1 \2/p' \
        -e 't' \
        -e 's/^ \{1,8\}\(-[-A-Za-z0-9]*\)\( .*\)\{0,1\}$/\1/p'
}

# The argument an option takes, empty for a switch.
_trellisway_argument_of() {
    local name argument
    while read -r name argument; do
        if [[ $name == "$3" ]]; then
            printf '%s\n' "$argument"
            return
        fi
    done < <(_trellisway_options "$1" "$2")
}

# The operands of the command's first usage line, such as "FILE.web OUT":
# the words that are neither options, their values, nor in brackets.
_trellisway_operands() {
    local usage word skip=0 depth=0
    usage=$(_trellisway_help "$1" "$2" | sed -n 's/^Usage: *//p' | head -n 1)
    set -f
    for word in ${usage#* "$2"}; do
        [[ $word == \[* ]] && depth=$((depth + 1))
        if ((depth > 0)); then
            [[ $word == *\] ]] && depth=$((depth - 1))
        elif ((skip)); then
            skip=0
        elif [[ $word == -* ]]; then
            skip=1
        else
            printf '%s\n' "$word"
        fi
    done
    set +f
}

# Values that the help texts describe in words rather than as a|b|c.
_trellisway_described_values() {
    case "$1 $2" in
        "crawl --format") echo "csv json jsonl sitemap" ;;
        "check --format") echo "text csv json junit sarif markdown" ;;
        "issues --format") echo "text json" ;;
        "diff --format") echo "text json csv" ;;
        "export --format") echo "html csv json jsonl sitemap" ;;
        "print --what") echo "tree links source" ;;
        "find --in") echo "url title body" ;;
    esac
}

_trellisway_files() {
    local pattern=$1 cur=$2
    compopt -o filenames 2>/dev/null
    if [[ -n $pattern ]]; then
        COMPREPLY=($(compgen -f -X "!$pattern" -- "$cur") $(compgen -d -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

# Completes the value of an option, or an operand, whose placeholder in the
# help is $3 (FILE.web, DIR, a|b|c, ...).
_trellisway_value() {
    local command=$1 option=$2 placeholder=$3 cur=$4 values
    values=$(_trellisway_described_values "$command" "$option")
    if [[ -z $values && $placeholder == *\|* ]]; then
        values=${placeholder//|/ }
    fi
    if [[ -n $values ]]; then
        if [[ "$command $option" == "find --in" ]]; then
            # A comma list: complete the word after the last comma.
            local head=""
            [[ $cur == *,* ]] && head=${cur%,*},
            COMPREPLY=($(compgen -P "$head" -W "$values" -- "${cur##*,}"))
            compopt -o nospace 2>/dev/null
        else
            COMPREPLY=($(compgen -W "$values" -- "$cur"))
        fi
        return
    fi
    case $placeholder in
        *.web) _trellisway_files '*.web' "$cur" ;;
        *.ifc) _trellisway_files '*.ifc' "$cur" ;;
        DIR) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
        FILE | OUT | OUT.*) _trellisway_files "" "$cur" ;;
        *) COMPREPLY=() ;;
    esac
}

_trellisway_complete() {
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
    local command="" i=1 word argument
    COMPREPLY=()
    if [[ ${program##*/} == trellisway-cli ]]; then
        while ((i < COMP_CWORD)) && [[ ${COMP_WORDS[i]} == -* ]]; do
            ((i++))
        done
        if ((i >= COMP_CWORD)); then
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$(_trellisway_options "$program" "" | cut -d' ' -f1)" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$(_trellisway_commands "$program")" -- "$cur"))
            fi
            return
        fi
        command=${COMP_WORDS[i]}
        ((i++))
    fi

    # Walk the words after the command: options with their values, operands.
    local operand=0 expecting="" option=""
    for (( ; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $expecting ]]; then
            expecting=""
        elif [[ $word == -* ]]; then
            argument=$(_trellisway_argument_of "$program" "$command" "$word")
            [[ -n $argument ]] && expecting=$argument option=$word
        else
            ((operand++))
        fi
    done
    if [[ -n $expecting ]]; then
        _trellisway_value "$command" "$option" "$expecting" "$cur"
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_trellisway_options "$program" "$command" | cut -d' ' -f1)" -- "$cur"))
    else
        local operands
        if [[ -z $command ]]; then
            operands=(FILE.web) # the window's optional site map
        else
            mapfile -t operands < <(_trellisway_operands "$program" "$command")
        fi
        if ((operand < ${#operands[@]})); then
            _trellisway_value "$command" "" "${operands[operand]}" "$cur"
        fi
    fi
}

complete -F _trellisway_complete trellisway-cli trellisway
